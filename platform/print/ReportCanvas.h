#pragma once
// A line printer in the style of a report engine: positions in inches from the paper's top-left
// corner, left-justified tab stops with widths, fonts by name, size and weight, new line, new
// page and a ruled line at the current height. The state (tabs, font, line and page numbers,
// current height) lives here; a device class only draws.
//
// Each page starts with the page handler (the report's page header); newLine() starts a new page
// by itself when the next line would run past the bottom margin of a device with a page height,
// so nothing is ever printed off the paper. A text may run on past its tab's width up to the next
// text printed on the same line (or the right margin), where it is cut.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct ReportTab
{
    double leftIn = 0;
    double widthIn = 0;
};

struct ReportFont
{
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool operator==(const ReportFont &o) const
    {
        return family == o.family && pointSize == o.pointSize && bold == o.bold;
    }
};

class ReportCanvas
{
public:
    using PageHandler = std::function<void(ReportCanvas &)>;

    virtual ~ReportCanvas();

    // Called at the top of every page, page 1 included.
    void setPageHandler(PageHandler handler) { m_pageHandler = std::move(handler); }
    double topMarginIn = 0.4;
    double bottomMarginIn = 0.3;

    // Starts page 1 (runs the page handler); end() finishes the document.
    void begin();
    void end();

    void clearTabs();
    void setTab(double leftIn, double widthIn);
    void setFont(const QString &family, double pointSize);   // keeps the weight
    void setBold(bool bold);
    const ReportFont &font() const { return m_font; }
    // Prints text in the next tab stop of the current line (nothing when the tabs ran out).
    void printTab(const QString &text);
    // Moves down one line of the current font and back to the first tab.
    void newLine();
    void newPage();
    // Horizontal rule at the current height.
    void hLine(double fromIn, double toIn);

    int lineNum() const { return m_line; }     // lines begun on this page
    int pageNum() const { return m_page; }     // 1-based; 0 before begin()
    double yIn() const { return m_y; }

protected:
    // Device side. text is drawn with its baseline at yIn from leftIn, cut to room inches (0: no
    // limit).
    virtual void drawText(const ReportTab &tab, const ReportFont &font, double yIn, double roomIn,
                          const QString &text) = 0;
    virtual void drawLine(double fromIn, double toIn, double yIn) = 0;
    virtual double lineHeightIn(const ReportFont &font) const = 0;
    // 0 for a device without a page height (no automatic page break) or width (no right margin).
    virtual double pageHeightIn() const = 0;
    virtual double pageWidthIn() const { return 0; }
    double rightMarginIn = 0.3;
    // Ends the current page on the device and starts the next one; false when it failed.
    virtual bool deviceNewPage() = 0;
    // A page (the first one too) has begun, before its page handler runs.
    virtual void devicePageStarted() {}
    virtual void deviceEnd() {}

private:
    struct Pending
    {
        ReportTab tab;
        ReportFont font;
        QString text;
    };
    void startPage();
    void flushLine();

    std::vector<Pending> m_pending;   // texts of the current line, drawn when the line ends

    PageHandler m_pageHandler;
    std::vector<ReportTab> m_tabs;
    size_t m_nextTab = 0;
    ReportFont m_font;
    int m_line = 0;
    int m_page = 0;
    double m_y = 0;
    bool m_inHandler = false;
    bool m_lineUsed = false;   // something was drawn on the current line
};

// Keeps what would be printed: pages of lines of (tab, font, text) and rules. Tests read it; it
// also counts the pages of a layout without a printer.
class RecordingReportCanvas : public ReportCanvas
{
public:
    struct Cell
    {
        ReportTab tab;
        ReportFont font;
        QString text;
    };
    struct Line
    {
        int lineNum = 0;
        std::vector<Cell> cells;
        std::vector<std::pair<double, double>> rules;
    };
    struct Page
    {
        std::vector<Line> lines;
    };

    // pageHeightIn 0: no automatic page break.
    explicit RecordingReportCanvas(double pageHeightIn = 0) : m_pageHeight(pageHeightIn) {}

    std::vector<Page> pages;
    // Texts of one page line by line, cells joined by " | " (lines without text are left out).
    QStringList pageTexts(int pageIndex) const;
    QStringList allTexts() const;

protected:
    void drawText(const ReportTab &tab, const ReportFont &font, double yIn, double roomIn,
                  const QString &text) override;
    void drawLine(double fromIn, double toIn, double yIn) override;
    double lineHeightIn(const ReportFont &f) const override { return f.pointSize * 1.2 / 72.0; }
    double pageHeightIn() const override { return m_pageHeight; }
    bool deviceNewPage() override { return true; }
    void devicePageStarted() override { pages.emplace_back(); }

private:
    Line &currentLine();
    double m_pageHeight;
};
