/*
 * Builds the table that maps each screen name to a factory making that screen for a host. Each of
 * the speed test, practice and story modes gets one shared state object, created once per call.
 * The factories of that mode's screens capture it, so Tester1, Tester2 and both Hapyou screens see
 * the same SpeedTestShared. Screens outside a mode are built from the host alone.
 */
#include "screentable.h"

#include "screens/options/playsettings.h"
#include "screens/options/romacast.h"
#include "screens/options/settei.h"
#include "screens/practice/fileload.h"
#include "screens/practice/kekka.h"
#include "screens/practice/practiceshared.h"
#include "screens/records/kiroku.h"
#include "screens/screennames.h"
#include "screens/startup/kakunin.h"
#include "screens/story/ending.h"
#include "screens/story/fight.h"
#include "screens/story/mission.h"
#include "screens/story/missionresult.h"
#include "screens/story/storyshared.h"
#include "screens/startup/kidou.h"
#include "screens/startup/logo.h"
#include "screens/tester/hapyou.h"
#include "screens/tester/speedtestshared.h"
#include "screens/tester/tester1.h"
#include "screens/tester/tester2.h"

namespace ks {

namespace {

// A factory for a screen whose constructor takes only the host.
template <typename T> std::unique_ptr<Screen> make(ScreenHost &host)
{
    return std::make_unique<T>(host);
}

// A screen of a mode, handed the state the mode's screens share.
template <typename T, typename State, typename... Args>
ScreenHost::Factory withState(std::shared_ptr<State> state, Args... args)
{
    // The shared_ptr is copied into the lambda, so the state lives as long as any factory holding
    // it. Each screen gets a reference to it, plus the copied extra arguments (1 or 2 for Hapyou,
    // true or false for MissionResult).
    return [state, args...](ScreenHost &host) -> std::unique_ptr<Screen> {
        return std::make_unique<T>(host, *state, args...);
    };
}

} // namespace

ScreenHost::ScreenTable gameScreens()
{
    // Each call makes new states, so screens from two separate tables never share one.
    auto speedTest = std::make_shared<SpeedTestShared>();
    auto practice = std::make_shared<PracticeShared>();
    auto story = std::make_shared<StoryShared>();
    return {
        {ScreenName::Kakunin, make<Kakunin>},
        {ScreenName::Logo, make<Logo>},
        {ScreenName::Kidou, make<Kidou>},
        {ScreenName::Tester1, withState<Tester1>(speedTest)},
        {ScreenName::Tester2, withState<Tester2>(speedTest)},
        {ScreenName::Hapyou1, withState<Hapyou>(speedTest, 1)},
        {ScreenName::Hapyou2, withState<Hapyou>(speedTest, 2)},
        {ScreenName::FileLoad, withState<FileLoad>(practice)},
        {ScreenName::Kekka, withState<Kekka>(practice)},
        {ScreenName::Mission, withState<Mission>(story)},
        {ScreenName::Fight, withState<Fight>(story)},
        {ScreenName::Complete, withState<MissionResult>(story, true)},
        {ScreenName::Incomplete, withState<MissionResult>(story, false)},
        {ScreenName::Ending, make<Ending>},
        {ScreenName::Settei, make<Settei>},
        {ScreenName::romacast, make<romacast>},
        {ScreenName::PlaySettings, make<PlaySettings>},
        {ScreenName::Kiroku, make<Kiroku>},
    };
}

} // namespace ks
