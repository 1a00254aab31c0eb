/*
 * Keeps the line-printer state for a report and hands finished lines to a device subclass. Texts
 * printed into tab stops wait in m_pending and are drawn only when the line ends, because each
 * text's room depends on where the next text to its right starts. newLine() measures the next line
 * and breaks the page when it would pass the bottom margin; startPage() resets the line state and
 * runs the page handler. RecordingReportCanvas stores the cells and rules per page and line
 * instead of drawing them.
 */
#include "ReportCanvas.h"
#include <QtGlobal>

ReportCanvas::~ReportCanvas() = default;

void ReportCanvas::begin()
{
    // With the count reset, startPage() makes this page 1, and no deviceNewPage is sent for the
    // first page.
    m_page = 0;
    startPage();
}

void ReportCanvas::end()
{
    flushLine();
    deviceEnd();
}

void ReportCanvas::flushLine()
{
    std::vector<Pending> cells;
    // The swap takes the queue and leaves it empty, so no line is drawn twice.
    cells.swap(m_pending);
    const double width = pageWidthIn();
    for (size_t i = 0; i < cells.size(); ++i) {
        const double left = cells[i].tab.leftIn;
        // A text is bounded by the nearest text to its right on this line, or else by the right
        // margin; with no page width, 0 stands for no limit.
        double next = width > 0 ? width - rightMarginIn : 0;
        for (const Pending &o : cells)
            if (o.tab.leftIn > left && (next <= 0 || o.tab.leftIn < next))
                next = o.tab.leftIn;
        // A 0.05-inch gap is kept before the next text. Example: texts at 1.0 and 2.5 inches on an
        // 8.27-inch page give the first 1.45 inches and the second 8.27 − 0.3 − 2.5 − 0.05 = 5.42.
        const double room = next > 0 ? qMax(0.0, next - left - 0.05) : 0;
        drawText(cells[i].tab, cells[i].font, m_y, room, cells[i].text);
    }
}

void ReportCanvas::startPage()
{
    // Anything still queued is dropped here; newLine and newPage flush the line before they get
    // here.
    m_pending.clear();
    ++m_page;
    m_line = 0;
    m_y = topMarginIn;
    m_nextTab = 0;
    m_lineUsed = false;
    devicePageStarted();
    if (m_pageHandler && !m_inHandler) {
        // A header taller than the page must not recurse into itself.
        m_inHandler = true;
        m_pageHandler(*this);
        m_inHandler = false;
    }
}

void ReportCanvas::clearTabs()
{
    m_tabs.clear();
    m_nextTab = 0;
}

void ReportCanvas::setTab(double leftIn, double widthIn)
{
    m_tabs.push_back({leftIn, widthIn});
}

void ReportCanvas::setFont(const QString &family, double pointSize)
{
    m_font.family = family;
    m_font.pointSize = pointSize;
}

void ReportCanvas::setBold(bool bold)
{
    m_font.bold = bold;
}

void ReportCanvas::printTab(const QString &text)
{
    // Once the tabs run out, further texts are dropped. An empty text still uses up its tab stop,
    // leaving it blank.
    if (m_nextTab >= m_tabs.size())
        return;
    const ReportTab tab = m_tabs[m_nextTab++];
    if (!text.isEmpty()) {
        m_pending.push_back({tab, m_font, text});
        m_lineUsed = true;
    }
}

void ReportCanvas::newLine()
{
    flushLine();
    const double step = lineHeightIn(m_font);
    const double limit = pageHeightIn();
    // While the page handler runs there is no automatic break, so a long header does not start
    // another page.
    if (limit > 0 && !m_inHandler && m_y + step > limit - bottomMarginIn) {
        newPage();
        // The new line starts below whatever the page header left on its last line.
        if (!m_lineUsed) {
            m_nextTab = 0;
            return;
        }
    }
    // The height is measured again because the page handler may have changed the font.
    m_y += lineHeightIn(m_font);
    ++m_line;
    m_nextTab = 0;
    m_lineUsed = false;
}

void ReportCanvas::newPage()
{
    flushLine();
    // m_page is 0 before begin(), so a newPage called first starts page 1 without ending a device
    // page.
    if (m_page > 0)
        deviceNewPage();
    startPage();
}

void ReportCanvas::hLine(double fromIn, double toIn)
{
    drawLine(fromIn, toIn, m_y);
    // A rule marks the line as used, as a text does, so after a page break the next line moves
    // below it.
    m_lineUsed = true;
}

// ---- recording ------------------------------------------------------------------------------

RecordingReportCanvas::Line &RecordingReportCanvas::currentLine()
{
    // Without begin() no page exists yet, so one is made for the cell.
    if (pages.empty())
        pages.emplace_back();
    auto &lines = pages.back().lines;
    // Lines are grouped by lineNum: a new Line starts whenever the number changes, so a line that
    // holds only a rule still gets an entry.
    if (lines.empty() || lines.back().lineNum != lineNum())
        lines.push_back(Line{lineNum(), {}, {}});
    return lines.back();
}

void RecordingReportCanvas::drawText(const ReportTab &tab, const ReportFont &f, double, double,
                                     const QString &text)
{
    currentLine().cells.push_back({tab, f, text});
}

void RecordingReportCanvas::drawLine(double fromIn, double toIn, double)
{
    currentLine().rules.emplace_back(fromIn, toIn);
}

QStringList RecordingReportCanvas::pageTexts(int pageIndex) const
{
    QStringList out;
    if (pageIndex < 0 || pageIndex >= int(pages.size()))
        return out;
    for (const Line &l : pages[size_t(pageIndex)].lines) {
        QStringList cells;
        for (const Cell &c : l.cells)
            cells << c.text;
        if (!cells.isEmpty())
            out << cells.join(QStringLiteral(" | "));
    }
    return out;
}

QStringList RecordingReportCanvas::allTexts() const
{
    QStringList out;
    for (int p = 0; p < int(pages.size()); ++p)
        out += pageTexts(p);
    return out;
}
