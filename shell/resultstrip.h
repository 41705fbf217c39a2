#pragma once

#include "controls.h"
#include "core/records/runversus.h"

#include <QStringList>
#include <QWidget>

#include <optional>

namespace ks {

// The strip under a result: this run's keys and characters per minute and
// its hit rate beside the best and the recent average of the same course,
// file or mission, the difference marked ▲ or ▼ (so colour is never the
// only cue), the run's weakest keys or kana, and the key that plays again.
class ResultStrip final : public QWidget, public WidgetControl
{
public:
    ResultStrip(QWidget *parent, const QString &name, int index = -1);

    static constexpr int kHeight = 76;

    void setReport(const RunReport &report);

    // The strip's lines as it prints them, for the state dump and tests.
    const QStringList &rows() const { return m_rows; }
    void writeState(StateWriter &out, const QString &prefix) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Row
    {
        QString name;
        QString now, best, average, change;
        bool up = false;
        bool same = false;
    };
    std::vector<Row> m_table;
    QString m_weakest;
    QString m_again;
    QStringList m_rows;
};

// The key that plays the same course, file or mission again from a result
// with the strip: R, for リトライ. Every key used to leave a result, and
// players press Space or Return for that, so neither is taken.
inline constexpr int kAgainKey = 'R';

// Puts the strip under the 640 × 480 play area with the report, when there
// is one and the player keeps the strip on; hides it otherwise. The strip's
// height in pixels, 0 when hidden: what the window grows by.
int placeResultStrip(ResultStrip &strip, const std::optional<RunReport> &report, bool on);

} // namespace ks
