#pragma once

#include "recordviews.h"

#include "core/records/kanaconfidence.h"

#include <QStringList>
#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

namespace ks {

// The 五十音 chart of the kana the player typed, each coloured by its miss
// rate or its mean time in the steps of the weak keys, its figure printed;
// a cursor on one kana, whose figures stand beside the chart, and a mark
// on the kana pinned for the drill.
class KanaChartView final : public QWidget, public WidgetControl
{
public:
    KanaChartView(QWidget *parent, const QString &name, int index = -1);

    void setFigures(const std::vector<KanaRunFigures> &figures);
    void setMeasure(KeyMeasure measure);
    KeyMeasure measure() const { return m_measure; }
    void setPinned(std::vector<std::string> pinned);
    const std::vector<std::string> &pinned() const { return m_pinned; }

    // The cursor steps through the chart's kana in order, or a row at a time.
    void moveCursor(int kana);
    void moveRow(int rows);
    std::string cursorKana() const;
    // The heat step of a kana (-1: no figures), and the lines beside the chart.
    int stepOf(std::string_view kana) const;
    QStringList detail() const;
    void writeState(StateWriter &out, const QString &prefix) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const KanaRunFigures *figuresOf(std::string_view kana) const;
    QString figureText(const KanaRunFigures &f) const;

    std::vector<KanaRunFigures> m_figures;
    KeyMeasure m_measure = KeyMeasure::MissRate;
    std::vector<std::string> m_pinned;
    std::size_t m_cursor = 0; // a place of the chart: row × 5 + column, never an empty one
};

} // namespace ks
