/*
 * Builds, for one kana problem, a forward-only graph whose nodes are the boundaries between
 * symbols and whose edges are the accepted spellings of the kana between them, then judges keys by
 * moving a set of cursors through it. The constructor turns units into symbols and builds each
 * node's edges from the end backwards, keeping an edge only when its target can still be left. It
 * then walks the first plain edges from node 0 into m_chain, the preferred whole spelling. judge
 * steps every live cursor by the key and keeps the result only if some cursor survives;
 * updateGuide rebuilds the guide from the front cursor through complete, which reuses m_chain once
 * it rejoins it. After completion, spellingsUsed replays the typed keys through the same edges
 * with findPath.
 */
#include "spellingmatcher.h"

#include "imeromaji.h"
#include "utf8.h"

#include <algorithm>

namespace ks {

namespace {

// A symbol that is no kana: a whole unit typed as the table says.
constexpr char32_t kOpaque = 0;
// Marks a node the preferred chain from node 0 never reaches, so complete cannot take the chain
// shortcut there.
constexpr std::uint32_t kNoOffset = UINT32_MAX;

// The unit's kana as hiragana the input methods know, or empty when any
// character of it is none ("ー", "、", "０", a kanji).
std::vector<char32_t> imeKanaOf(std::string_view kana)
{
    std::vector<char32_t> symbols;
    while (!kana.empty()) {
        const Utf8Char c = firstUtf8Char(kana);
        kana.remove_prefix(c.bytes);
        const char32_t hiragana = toHiragana(c.code);
        // A single character outside the input method's kana turns the whole unit opaque: the
        // symbols gathered so far are thrown away.
        if (!isImeKana(hiragana))
            return {};
        symbols.push_back(hiragana);
    }
    return symbols;
}

// The ASCII keys keyAllowed refuses after a single "n". canFollow keeps a single-"n" edge only if
// its target can go on with a key outside this set.
std::bitset<128> keysThatStopSingleN()
{
    std::bitset<128> keys;
    for (char32_t c = 0; c < 128; ++c) {
        if (!continuesSingleN(c))
            keys.set(c);
    }
    return keys;
}

// The ASCII keys that may be doubled for a small "っ". doublingKeys narrows them to what the next
// node can start with.
std::bitset<128> doublingConsonants()
{
    std::bitset<128> keys;
    for (char32_t c = 0; c < 128; ++c) {
        if (isDoublingConsonant(c))
            keys.set(c);
    }
    return keys;
}

} // namespace

// An empty problem leaves m_end at 0 and pushes no cursor, so judge answers KeyWrong to every key.
SpellingMatcher::SpellingMatcher() : SpellingMatcher(KanaProblem{}) {}

SpellingMatcher::SpellingMatcher(const KanaProblem &problem, const OwnSpellings *own)
    : m_own(own), m_unitCount(problem.size())
{
    // Symbols: each kana of a kana unit, or a whole unit that is no kana.
    std::vector<char32_t> &symbols = m_symbols;
    std::vector<const KanaUnit *> unitAt; // per symbol: the unit starting there
    std::vector<std::uint32_t> unitEnd;   // per symbol: the node after that unit
    // Each unit gives one symbol per kana, or one opaque symbol. unitAt marks only a unit's first
    // symbol, so a table spelling can start only there, and every symbol of a unit shares one
    // unitEnd. Example: a two-kana unit then a one-kana unit give unitEnd 2, 2, 3, with unitAt set
    // at symbols 0 and 2.
    for (std::size_t u = 0; u < problem.size(); ++u) {
        const KanaUnit &unit = problem[u];
        std::vector<char32_t> kana = imeKanaOf(unit.kana);
        // A unit the table types as nothing has nothing to type unless it is kana.
        if (kana.empty() && unit.tableRomaji.empty())
            continue;
        // A unit that is no kana but has a table spelling becomes one opaque symbol, typed only by
        // that spelling.
        if (kana.empty())
            kana.push_back(kOpaque);
        const auto start = static_cast<std::uint32_t>(symbols.size());
        const auto end = static_cast<std::uint32_t>(start + kana.size());
        for (std::size_t k = 0; k < kana.size(); ++k) {
            symbols.push_back(kana[k]);
            unitAt.push_back(k == 0 ? &unit : nullptr);
            unitEnd.push_back(end);
            // Skipped units get no symbol, so m_unitOf is what lets unitIndex map a node back to
            // its unit.
            m_unitOf.push_back(static_cast<std::uint32_t>(u));
        }
    }
    m_end = static_cast<std::uint32_t>(symbols.size());

    // Where the run of kana a symbol belongs to ends: the input method's
    // spellings never reach across a unit that is no kana.
    std::vector<std::uint32_t> runEnd(m_end);
    // A kana symbol followed by kana shares its successor's run end; anything else ends right
    // after itself. Example: kana, kana, opaque, kana give 2, 2, 3, 4.
    for (std::uint32_t i = m_end; i-- > 0;) {
        const bool kana = symbols[i] != kOpaque;
        const bool nextIsKana = i + 1 < m_end && symbols[i + 1] != kOpaque;
        runEnd[i] = kana && nextIsKana ? runEnd[i + 1] : i + 1;
    }

    // Edges only run forward, so the keys each node can go on with are known
    // for every later node when a node is built from the end backwards.
    m_edgesBegin.assign(m_end + 1, 0);
    m_edgesEnd.assign(m_end + 1, 0);
    // The end node's NextKeys stay empty; canFollow answers for that node by the follow alone.
    m_nextKeys.assign(m_end + 1, NextKeys{});
    for (std::uint32_t node = m_end; node-- > 0;)
        buildNode(node, runEnd, unitAt, unitEnd);
    // The own spellings are read only by buildNode, and clearing the pointer means the matcher
    // keeps none into the caller's map.
    m_own = nullptr;

    // The preferred spelling of the whole problem, the table's wherever it
    // has one: what the guide shows before the first key.
    m_chainOffset.assign(m_end + 1, kNoOffset);
    m_chainPiece.assign(m_end + 1, 0);
    std::uint32_t node = 0;
    // Takes at each node the first edge that has keys and puts no demand on the next key, which is
    // the most preferred such edge. Doubling and single-"n" edges are passed over. At a node with
    // no such edge the chain stops, and every later node, the end included, keeps kNoOffset.
    while (node < m_end) {
        m_chainOffset[node] = static_cast<std::uint32_t>(m_chain.size());
        const auto first =
            std::find_if(m_edges.begin() + m_edgesBegin[node], m_edges.begin() + m_edgesEnd[node],
                         [](const Edge &e) { return e.bytes > 0 && e.follow == Follow::AnyKey; });
        if (first == m_edges.begin() + m_edgesEnd[node])
            break;
        m_chain += spellingOf(*first);
        m_chainPiece[node] = first->bytes;
        node = first->to;
    }
    if (node == m_end)
        m_chainOffset[m_end] = static_cast<std::uint32_t>(m_chain.size());

    m_cursors.reserve(32);
    m_next.reserve(32);
    // An empty problem gets no cursor, so judge refuses every key.
    if (m_end > 0)
        m_cursors.push_back(Cursor{Cursor::kOnNode, 0, Follow::AnyKey, 0});
    m_guide = m_chain;
    // Before the first key, syllableRest is the first chain piece; it is 0 when the chain never
    // left node 0.
    m_syllableBytes = m_chainPiece[0];
}

std::string SpellingMatcher::kanaBetween(std::uint32_t from, std::uint32_t to) const
{
    std::string kana;
    for (std::uint32_t i = from; i < to; ++i)
        appendUtf8(kana, m_symbols[i]);
    return kana;
}

// Tries the player's spellings with the longest kana first and adds at most one edge, which then
// leads the node's list. A spelling is taken if the input method spells that kana so, or if it
// equals the table romaji of the unit starting here and the kana span exactly that unit.
void SpellingMatcher::addOwnEdges(std::vector<Edge> &edges, std::uint32_t node,
                                  std::uint32_t longest, const KanaUnit *unit,
                                  const std::vector<std::uint32_t> &unitEnd)
{
    // The longest kana the player has a spelling for, if the judging takes
    // it: a spelling from an older table or a hand-edited file is passed by.
    for (std::uint32_t length = longest; length > 0; --length) {
        const std::string kana = kanaBetween(node, node + length);
        const auto own = m_own->find(kana);
        if (own == m_own->end() || own->second.empty())
            continue;
        const std::vector<std::string> &spellings = imeSpellings(kana);
        const bool tables =
            unit && unitEnd[node] == node + length && unit->tableRomaji == own->second;
        if (tables ||
            std::find(spellings.begin(), spellings.end(), own->second) != spellings.end()) {
            addEdge(edges, Edge{node, node + length}, own->second);
            return;
        }
    }
}

void SpellingMatcher::buildNode(std::uint32_t node, const std::vector<std::uint32_t> &runEnd,
                                const std::vector<const KanaUnit *> &unitAt,
                                const std::vector<std::uint32_t> &unitEnd)
{
    // In order of preference: the player's own spelling when asked for, the
    // table's spelling of the unit starting here, then the input method's,
    // longest kana first.
    std::vector<Edge> edges;
    const char32_t symbol = m_symbols[node];
    // An opaque symbol gets no kana edges. A kana symbol looks at most kLongestImeKana ahead and
    // never past its run: at node 3 with runEnd 5 and a larger limit, longest is 2.
    const std::uint32_t longest =
        symbol == kOpaque ? 0
                          : std::min<std::uint32_t>(static_cast<std::uint32_t>(kLongestImeKana),
                                                    runEnd[node] - node);
    if (m_own && longest > 0)
        addOwnEdges(edges, node, longest, unitAt[node], unitEnd);
    // The table spelling spans the whole unit, even several kana or an opaque symbol.
    if (const KanaUnit *unit = unitAt[node]; unit && !unit->tableRomaji.empty())
        addEdge(edges, Edge{node, unitEnd[node]}, unit->tableRomaji);
    if (symbol != kOpaque) {
        for (std::uint32_t length = longest; length > 0; --length) {
            std::string kana;
            for (std::uint32_t i = 0; i < length; ++i)
                appendUtf8(kana, m_symbols[node + i]);
            for (const std::string &spelling : imeSpellings(kana))
                addEdge(edges, Edge{node, node + length}, spelling);
        }
        // A lone "n" for "ん" carries NoKeyAfterSingleN, so the next key cannot be one that
        // keyAllowed refuses after it.
        if (symbol == kHiraganaN)
            addEdge(edges, Edge{node, node + 1, 0, 0, 0, Follow::NoKeyAfterSingleN}, "n");
        // The doubling edge has no spelling and bypasses addEdge, so it keeps bytes 0 and is never
        // merged. It needs a kana after the "っ" in the same run.
        if (symbol == kHiraganaSmallTsu && node + 1 < runEnd[node])
            edges.push_back(Edge{node, node + 1, 0, 0, 0, Follow::SameKey});
    }

    NextKeys &keys = m_nextKeys[node];
    m_edgesBegin[node] = static_cast<std::uint32_t>(m_edges.size());
    // Edges whose target could not be left are dropped, and the kept edges' first keys make up
    // this node's NextKeys. Every kept edge therefore leaves its target some key to go on with.
    for (const Edge &edge : edges) {
        if (edge.bytes == 0) {
            // A doubling edge offers as this node's keys the consonants the next node's spellings
            // start with, and is dropped when there are none.
            const std::bitset<128> doubled = doublingKeys(edge);
            if (doubled.none())
                continue;
            keys.ascii |= doubled;
        } else {
            if (!canFollow(edge.to, edge.follow))
                continue;
            if (edge.first < 128)
                keys.ascii.set(edge.first);
            else
                keys.other = true;
        }
        m_edges.push_back(edge);
    }
    m_edgesEnd[node] = static_cast<std::uint32_t>(m_edges.size());
}

void SpellingMatcher::addEdge(std::vector<Edge> &edges, Edge edge, std::string_view spelling)
{
    // The input method often spells a unit as the table does: one edge will do.
    for (const Edge &other : edges) {
        if (other.to == edge.to && other.follow == edge.follow && other.bytes > 0 &&
            spellingOf(other) == spelling)
            return;
    }
    // Spellings are stored end to end in m_spellings; an edge keeps an offset and a length, and
    // first is the code point that enter compares with a key.
    edge.spelling = static_cast<std::uint32_t>(m_spellings.size());
    edge.bytes = static_cast<std::uint32_t>(spelling.size());
    edge.first = firstUtf8Char(spelling).code;
    m_spellings += spelling;
    edges.push_back(edge);
}

namespace {

// After a single "n", only keys continuesSingleN accepts may come. A SameKey follow names the one
// key allowed, and 0 means none is asked for.
bool keyAllowed(char32_t key, bool afterSingleN, char32_t sameKey)
{
    if (afterSingleN)
        return continuesSingleN(key);
    return sameKey == 0 || key == sameKey;
}

} // namespace

// At the end node only an edge with no demand on a next key can finish, so a single "n" edge never
// ends a problem. Elsewhere the node must offer some key the follow allows; non-ASCII keys count
// as allowed.
bool SpellingMatcher::canFollow(std::uint32_t node, Follow follow) const
{
    if (node == m_end)
        return follow == Follow::AnyKey;
    const NextKeys &keys = m_nextKeys[node];
    if (follow == Follow::NoKeyAfterSingleN) {
        static const std::bitset<128> stops = keysThatStopSingleN();
        return keys.other || (keys.ascii & ~stops).any();
    }
    return keys.other || keys.ascii.any();
}

// Example: if the node after a "っ" can only start with "k", its doubling edge accepts only "k".
std::bitset<128> SpellingMatcher::doublingKeys(const Edge &edge) const
{
    static const std::bitset<128> consonants = doublingConsonants();
    return m_nextKeys[edge.to].ascii & consonants;
}

std::string_view SpellingMatcher::spellingOf(const Edge &edge) const
{
    return std::string_view(m_spellings).substr(edge.spelling, edge.bytes);
}

// Several paths can reach the same place. Keeping one cursor per place bounds the set, and the
// first one found, the preferred one, keeps its position.
void SpellingMatcher::push(std::vector<Cursor> &out, const Cursor &cursor)
{
    if (std::find(out.begin(), out.end(), cursor) == out.end())
        out.push_back(cursor);
}

// A doubling edge takes the key only if the next node can start with it, and lands on that node
// asking for the same key again. A spelled edge needs its first code point: a one-character
// spelling lands on its target, and a longer one leaves a cursor one character in.
void SpellingMatcher::enter(const Edge &edge, std::uint32_t index, char32_t typed,
                            std::vector<Cursor> &out) const
{
    if (edge.bytes == 0) {
        if (typed < 128 && doublingKeys(edge).test(typed))
            push(out, Cursor{Cursor::kOnNode, edge.to, Follow::SameKey, typed});
        return;
    }
    if (edge.first != typed)
        return;
    const std::size_t bytes = firstUtf8Char(spellingOf(edge)).bytes;
    if (bytes == edge.bytes)
        push(out, Cursor{Cursor::kOnNode, edge.to, edge.follow, 0});
    else
        push(out, Cursor{index, static_cast<std::uint32_t>(bytes), Follow::AnyKey, 0});
}

void SpellingMatcher::step(const Cursor &cursor, char32_t typed, std::vector<Cursor> &out) const
{
    // Inside an edge the key must be the spelling's next character, and the edge's follow applies
    // only once its last character is typed.
    if (cursor.edge != Cursor::kOnNode) {
        const Edge &edge = m_edges[cursor.edge];
        const Utf8Char next = firstUtf8Char(spellingOf(edge).substr(cursor.at));
        if (next.code != typed)
            return;
        const auto at = static_cast<std::uint32_t>(cursor.at + next.bytes);
        if (at == edge.bytes)
            push(out, Cursor{Cursor::kOnNode, edge.to, edge.follow, 0});
        else
            push(out, Cursor{cursor.edge, at, Follow::AnyKey, 0});
        return;
    }
    const std::uint32_t node = cursor.at;
    // A cursor already at the end has no move. On a node, the follow left by the last edge decides
    // whether the key may start anything.
    if (node == m_end || !keyAllowed(typed, cursor.follow == Follow::NoKeyAfterSingleN, cursor.key))
        return;
    for (std::uint32_t i = m_edgesBegin[node]; i < m_edgesEnd[node]; ++i)
        enter(m_edges[i], i, typed, out);
}

// Steps every live cursor into m_next, so a wrong key leaves m_cursors, m_typed and the guide
// untouched.
KeyOutcome SpellingMatcher::judge(char32_t typed)
{
    if (m_completed || m_cursors.empty())
        return KeyOutcome::KeyWrong;
    m_next.clear();
    for (const Cursor &cursor : m_cursors)
        step(cursor, typed, m_next);
    if (m_next.empty())
        return KeyOutcome::KeyWrong;
    appendUtf8(m_typed, typed);
    // Completion needs a cursor on the end node with no pending demand; any other cursors, still
    // part-way along longer spellings, are dropped.
    const Cursor done{Cursor::kOnNode, m_end, Follow::AnyKey, 0};
    if (std::find(m_next.begin(), m_next.end(), done) != m_next.end()) {
        m_completed = true;
        m_cursors.clear();
        m_guide.clear();
        m_syllableBytes = 0;
        m_syllableStart = m_typed.size();
        return KeyOutcome::KeyCompleted;
    }
    // Cursors come out in the order of the cursors and edges that made them, so the front stays
    // the preferred place for the guide.
    m_cursors.swap(m_next);
    updateGuide();
    return KeyOutcome::KeyAdvanced;
}

// Example: on the node before "か" with SameKey 'k' after a doubled "k", the chain cannot be used
// because the follow is not AnyKey. The first edge starting with "k", say "ka", is appended and
// firstBytes becomes 2; from its target the walk joins the chain if that node is on it.
std::size_t SpellingMatcher::complete(std::uint32_t node, Follow follow, char32_t key,
                                      std::string &out) const
{
    const std::size_t start = out.size();
    std::size_t firstBytes = 0;
    const auto firstPiece = [&] {
        if (firstBytes == 0)
            firstBytes = out.size() - start;
    };
    while (node < m_end) {
        // The chain suffix from an on-chain node is already the preferred rest, so the walk ends
        // here.
        if (follow == Follow::AnyKey && m_chainOffset[node] != kNoOffset) {
            out.append(m_chain, m_chainOffset[node]);
            if (firstBytes == 0)
                firstBytes = m_chainPiece[node];
            return firstBytes;
        }
        const bool afterSingleN = follow == Follow::NoKeyAfterSingleN;
        const char32_t sameKey = follow == Follow::SameKey ? key : 0;
        const Edge *chosen = nullptr;
        const Edge *doubling = nullptr;
        // Takes the first spelled edge whose key the follow allows; a doubling edge met on the way
        // is kept in case none is found.
        for (std::uint32_t i = m_edgesBegin[node]; i < m_edgesEnd[node] && !chosen; ++i) {
            const Edge &edge = m_edges[i];
            if (edge.bytes == 0)
                doubling = &edge;
            else if (keyAllowed(edge.first, afterSingleN, sameKey))
                chosen = &edge;
        }
        if (chosen) {
            out += spellingOf(*chosen);
            firstPiece();
            node = chosen->to;
            follow = chosen->follow;
            key = 0;
            continue;
        }
        if (!doubling)
            return firstBytes;
        // Only a doubled consonant goes on from here (a "っ" after another
        // doubled one): double what the preferred spelling after it starts with.
        const std::bitset<128> keys = doublingKeys(*doubling);
        char32_t doubled = 0;
        for (std::uint32_t i = m_edgesBegin[doubling->to];
             i < m_edgesEnd[doubling->to] && doubled == 0; ++i) {
            const char32_t first = m_edges[i].first;
            if (m_edges[i].bytes > 0 && first < 128 && keys.test(first) &&
                keyAllowed(first, afterSingleN, sameKey))
                doubled = first;
        }
        // Fallback: the lowest ASCII doubling key the follow allows.
        for (char32_t c = 0; c < 128 && doubled == 0; ++c) {
            if (keys.test(c) && keyAllowed(c, afterSingleN, sameKey))
                doubled = c;
        }
        if (doubled == 0)
            return firstBytes;
        appendUtf8(out, doubled);
        firstPiece();
        node = doubling->to;
        follow = Follow::SameKey;
        key = doubled;
    }
    return firstBytes;
}

// On a node, the syllable starts with the next key. Inside an edge it began best.at bytes ago:
// after "k" inside an edge spelled "ka", at is 1, the guide starts "a", syllableBytes is 1 and
// syllableStart is one byte back.
void SpellingMatcher::updateGuide()
{
    m_guide.clear();
    const Cursor &best = m_cursors.front();
    if (best.edge == Cursor::kOnNode) {
        m_syllableStart = m_typed.size();
        m_syllableBytes = complete(best.at, best.follow, best.key, m_guide);
        return;
    }
    const Edge &edge = m_edges[best.edge];
    m_guide += spellingOf(edge).substr(best.at);
    m_syllableBytes = m_guide.size();
    m_syllableStart = m_typed.size() - best.at;
    complete(edge.to, edge.follow, 0, m_guide);
}

// Depth-first over edges in preference order, consuming m_typed from at. It succeeds only on
// reaching the end node with every typed byte used, so it finds the most preferred path that
// reproduces the keys. Failed places are recorded in deadEnds, so each is tried only once.
bool SpellingMatcher::findPath(std::uint32_t node, std::size_t at, Follow follow, char32_t key,
                               std::vector<std::uint32_t> &path, DeadEnds &deadEnds) const
{
    if (node == m_end)
        return at == m_typed.size();
    if (at >= m_typed.size() || deadEnds.contains({node, at, follow, key}))
        return false;
    const std::string_view rest = std::string_view(m_typed).substr(at);
    const char32_t next = firstUtf8Char(rest).code;
    if (keyAllowed(next, follow == Follow::NoKeyAfterSingleN,
                   follow == Follow::SameKey ? key : 0)) {
        for (std::uint32_t i = m_edgesBegin[node]; i < m_edgesEnd[node]; ++i) {
            const Edge &edge = m_edges[i];
            path.push_back(i);
            if (edge.bytes == 0) {
                // A doubled key is one ASCII byte, so the search moves on by one byte and asks for
                // the same key next.
                if (next < 128 && doublingKeys(edge).test(next) &&
                    findPath(edge.to, at + 1, Follow::SameKey, next, path, deadEnds))
                    return true;
            } else if (rest.starts_with(spellingOf(edge)) &&
                       findPath(edge.to, at + edge.bytes, edge.follow, 0, path, deadEnds)) {
                return true;
            }
            path.pop_back();
        }
    }
    deadEnds.insert({node, at, follow, key});
    return false;
}

std::vector<UsedSpelling> SpellingMatcher::spellingsUsed() const
{
    std::vector<std::uint32_t> path;
    DeadEnds deadEnds;
    // Before completion, or if no path reproduces the keys, there is nothing to report.
    if (!m_completed || !findPath(0, 0, Follow::AnyKey, 0, path, deadEnds))
        return {};
    std::vector<UsedSpelling> used;
    for (const std::uint32_t index : path) {
        const Edge &edge = m_edges[index];
        if (m_symbols[edge.from] == kOpaque)
            continue;
        used.push_back({kanaBetween(edge.from, edge.to), std::string(spellingOf(edge))});
    }
    return used;
}

// Uses the front cursor's node, or for a cursor inside an edge the node that edge leaves; m_unitOf
// turns the node into a unit index that passes over units with no symbols.
std::size_t SpellingMatcher::unitIndex() const
{
    if (m_completed || m_cursors.empty())
        return m_unitCount;
    const Cursor &best = m_cursors.front();
    const std::uint32_t node = best.edge == Cursor::kOnNode ? best.at : m_edges[best.edge].from;
    return node < m_end ? m_unitOf[node] : m_unitCount;
}

} // namespace ks
