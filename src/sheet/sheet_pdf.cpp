/*
 * Draws a sheet's heading, facts and rows of entries as an A4 PDF and returns the file's bytes.
 * `sheetPdf` sets up the writer and hands it to a `Layout`, which first shares the entries out
 * over pages by measuring their text and then draws each page from the top down. Measuring and
 * drawing are separate passes over the same content, so each height or gap used in one must be
 * repeated in the other. The Qt application must exist before the call, and a mutex lets one sheet
 * be drawn at a time.
 */
#include "sheet/sheet_pdf.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

namespace kestrin {
namespace {

// Points: the writer draws at 72 dots per inch.
constexpr double kMargin = 36;
// Kept free above the bottom margin. The footer's rule lies 16 points above that margin, so the
// lowest row ends at least 14 points clear of it when it keeps to `bottom()`.
constexpr double kFooterRoom = 30;
constexpr double kColumnHeadHeight = 18;
constexpr double kRowPad = 6;
constexpr double kPictureWidth = 96;
constexpr double kPictureHeight = 54;
// Counts the facts after the first, which has a row to itself; `titleBlockHeight` and
// `drawTitleBlock` both rely on it.
constexpr std::size_t kFactsPerRow = 5;

const QColor kInk(0x1a, 0x1a, 0x1a);
const QColor kSoftInk(0x55, 0x55, 0x55);
const QColor kRule(0xc8, 0xc8, 0xc8);
const QColor kBand(0xf3, 0xf3, 0xf3);
const QColor kHeadFill(0x26, 0x2b, 0x33);

QString text(const std::string& s) { return QString::fromStdString(s); }

// The style hint lets Qt fall back on another fixed-width font when the Mono family is not
// installed, so that timecodes still line up.
QFont font(const char* family, double points, bool bold = false) {
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    if (QString::fromLatin1(family).contains(QLatin1String("Mono"))) f.setStyleHint(QFont::Monospace);
    return f;
}

// Made with each `Layout`, not as constants of the namespace: a QFont needs the QGuiApplication,
// which `sheetPdf` has checked for by then.
struct Fonts {
    QFont heading = font("DejaVu Sans", 20, true);
    QFont factLabel = font("DejaVu Sans", 7, true);
    QFont factValue = font("DejaVu Sans", 10);
    QFont running = font("DejaVu Sans", 8, true);
    QFont columnHead = font("DejaVu Sans", 7.5, true);
    QFont number = font("DejaVu Sans", 11, true);
    QFont timecode = font("DejaVu Sans Mono", 9);
    QFont title = font("DejaVu Sans", 10, true);
    QFont notes = font("DejaVu Sans", 8.5);
    QFont hitLabel = font("DejaVu Sans", 7, true);
    QFont hit = font("DejaVu Sans Mono", 8);
    QFont footer = font("DejaVu Sans", 7.5);
};

// Columns of a row, from the left margin.
struct Columns {
    // The picture starts 4 points into its column and is 96 wide, so it ends at 148, 6 short of
    // the in column. The title has no fixed width: it takes what the page leaves.
    double number = 0, picture = 48, in = 154, out = 230, length = 306, title = 358;
};

// Indexes into the content's entries, not copies, so a row keeps its place in the whole sheet
// whichever page it lands on.
struct Page {
    std::vector<std::size_t> entries;
};

// Holds references to the device and the content, so both must outlive it. Font metrics are taken
// against that same device, so that measured heights are those of the drawn text.
class Layout {
public:
    Layout(QPaintDevice& device, const SheetContent& content, double width, double height)
        : device_(device), content_(content), width_(width), height_(height) {}

    double contentWidth() const { return width_ - 2 * kMargin; }
    double titleWidth() const { return contentWidth() - columns_.title; }

    // Where a page's column heading starts: under the title block on the first, under the
    // running head on the others.
    double firstTop() const { return kMargin + titleBlockHeight(); }
    double otherTop() const { return kMargin + 22; }
    double bottom() const { return height_ - kMargin - kFooterRoom; }

    double titleBlockHeight() const {
        // The facts after the first are rounded up to full rows: 7 facts give 1 + (6 + 4) / 5 = 3
        // rows. No facts is a case of its own, as the formula would give one row for it.
        const std::size_t rows = content_.facts.empty() ? 0 : 1 + (content_.facts.size() - 1 + kFactsPerRow - 1) / kFactsPerRow;
        // The 30 for each row is the step `drawTitleBlock` takes. Its facts start 40 below the
        // margin, so 8 points stay free above the column heading.
        return 34 + static_cast<double>(rows) * 30 + 14;
    }

    // Follows the text steps of `drawRow` one by one, gaps of 2 and 4 included. A change to either
    // must be made in both, or rows will clip their text or leave holes.
    double textHeight(const SheetEntry& e) const {
        const double w = titleWidth() - 4;
        double h = 0;
        // A missing title still takes one line, because the number and the timecodes stand on that
        // line's baseline and the notes belong below it.
        if (!e.title.empty()) h += measure(fonts_.title, e.title, w);
        else h += QFontMetricsF(fonts_.title, &device_).height();
        if (!e.notes.empty()) h += 2 + measure(fonts_.notes, e.notes, w);
        if (!e.hits.empty()) {
            h += 4 + QFontMetricsF(fonts_.hitLabel, &device_).height();
            h += static_cast<double>(e.hits.size()) * QFontMetricsF(fonts_.hit, &device_).height();
        }
        return h;
    }

    // A row is at least the picture and its padding high, 54 + 12 = 66. It is at most what a page
    // after the first can hold, 700 on a page 842 high; `drawRow` clips text beyond that.
    double rowHeight(const SheetEntry& e) const {
        const double room = bottom() - otherTop() - kColumnHeadHeight;
        return std::min(room, std::max(kPictureHeight, textHeight(e)) + 2 * kRowPad);
    }

    // The starting heights must be those `sheetPdf` draws from. There is one page from the outset,
    // so a sheet without entries still gets its title block and footer.
    std::vector<Page> paginate() const {
        std::vector<Page> pages(1);
        double y = firstTop() + kColumnHeadHeight;
        for (std::size_t i = 0; i < content_.entries.size(); ++i) {
            const double h = rowHeight(content_.entries[i]);
            // Only a page that already has a row is closed, so none is left without rows while
            // entries remain.
            if (y + h > bottom() && !pages.back().entries.empty()) {
                pages.emplace_back();
                y = otherTop() + kColumnHeadHeight;
            }
            pages.back().entries.push_back(i);
            y += h;
        }
        return pages;
    }

    void drawTitleBlock(QPainter& p) const {
        const double x = kMargin, w = contentWidth();
        p.setPen(kInk);
        p.setFont(fonts_.heading);
        p.drawText(QRectF(x, kMargin, w, 30), Qt::AlignLeft | Qt::AlignVCenter, text(content_.heading).toUpper());
        p.setPen(QPen(kInk, 1.5));
        p.drawLine(QPointF(x, kMargin + 32), QPointF(x + w, kMargin + 32));
        // The first fact (the video) across the whole width, the others five to a row.
        double y = kMargin + 40;
        // The inner loop moves `i` on. With 7 facts the rows hold fact 0, then 1 to 5, then 6; the
        // last keeps cells a fifth of the width, in line with those above.
        for (std::size_t i = 0; i < content_.facts.size();) {
            const std::size_t perRow = i == 0 ? 1 : kFactsPerRow;
            const double cell = w / static_cast<double>(perRow);
            for (std::size_t k = 0; k < perRow && i < content_.facts.size(); ++k, ++i) {
                const QRectF r(x + static_cast<double>(k) * cell, y, cell - 8, 28);
                p.setPen(kSoftInk);
                p.setFont(fonts_.factLabel);
                p.drawText(QRectF(r.x(), r.y(), r.width(), 10), Qt::AlignLeft | Qt::AlignTop,
                           text(content_.facts[i].label).toUpper());
                p.setPen(kInk);
                p.setFont(fonts_.factValue);
                const QFontMetricsF m(fonts_.factValue, &device_);
                // Cut to one line, since the row's height is fixed; cutting in the middle keeps
                // both the start and the end of the value readable.
                p.drawText(QRectF(r.x(), r.y() + 10, r.width(), 16), Qt::AlignLeft | Qt::AlignTop,
                           m.elidedText(text(content_.facts[i].value), Qt::ElideMiddle, r.width()));
            }
            y += 30;
        }
    }

    void drawRunningHead(QPainter& p) const {
        const double x = kMargin, w = contentWidth();
        p.setPen(kInk);
        p.setFont(fonts_.running);
        const QString video = content_.facts.empty() ? QString() : text(content_.facts.front().value);
        p.drawText(QRectF(x, kMargin, w / 2, 14), Qt::AlignLeft | Qt::AlignVCenter, text(content_.heading).toUpper());
        const QFontMetricsF m(fonts_.running, &device_);
        p.drawText(QRectF(x + w / 2, kMargin, w / 2, 14), Qt::AlignRight | Qt::AlignVCenter,
                   m.elidedText(video, Qt::ElideMiddle, w / 2));
        p.setPen(QPen(kInk, 0.8));
        p.drawLine(QPointF(x, kMargin + 16), QPointF(x + w, kMargin + 16));
    }

    void drawColumnHead(QPainter& p, double y) const {
        const double x = kMargin;
        p.fillRect(QRectF(x, y, contentWidth(), kColumnHeadHeight), kHeadFill);
        p.setPen(Qt::white);
        p.setFont(fonts_.columnHead);
        const struct { double at; QString name; } heads[] = {
            {columns_.number, text(content_.numberHeading).toUpper()},
            {columns_.picture, QStringLiteral("PICTURE")},
            {columns_.in, QStringLiteral("IN")},
            {columns_.out, QStringLiteral("OUT")},
            {columns_.length, QStringLiteral("LENGTH")},
            {columns_.title, QStringLiteral("TITLE / NOTES")},
        };
        for (const auto& h : heads) {
            // The inset of 4 is the one `drawRow` gives its fields, which keeps headings and
            // values on one left edge.
            p.drawText(QRectF(x + h.at + 4, y, 100, kColumnHeadHeight), Qt::AlignLeft | Qt::AlignVCenter, h.name);
        }
    }

    void drawRow(QPainter& p, const SheetEntry& e, double y, double h, bool banded) const {
        const double x = kMargin;
        // The band goes down first, or it would cover the row's rule and text.
        if (banded) p.fillRect(QRectF(x, y, contentWidth(), h), kBand);
        p.setPen(QPen(kRule, 0.5));
        p.drawLine(QPointF(x, y + h), QPointF(x + contentWidth(), y + h));
        p.save();
        // Cuts off the text of a row whose height was capped. The `restore` at the end lifts the
        // clip again; without it the next row's band and rule, or the footer, would be cut by it.
        p.setClipRect(QRectF(x, y, contentWidth(), h));
        // Every field's first line on one baseline, the title's.
        const double top = y + kRowPad;
        const double baseline = top + QFontMetricsF(fonts_.title, &device_).ascent();
        p.setPen(kInk);
        p.setFont(fonts_.number);
        p.drawText(QPointF(x + columns_.number + 4, baseline), text(e.number));
        p.setFont(fonts_.timecode);
        p.drawText(QPointF(x + columns_.in + 4, baseline), text(e.in));
        p.drawText(QPointF(x + columns_.out + 4, baseline), text(e.out));
        p.drawText(QPointF(x + columns_.length + 4, baseline), text(e.length));
        drawPicture(p, e, QRectF(x + columns_.picture + 4, top, kPictureWidth, kPictureHeight));
        const double w = titleWidth() - 4;
        // The top of the next block of text. Where text is drawn at a point, Qt takes that point
        // as the baseline, so the font's ascent is added to `at`.
        double at = top;
        if (!e.title.empty()) {
            p.setFont(fonts_.title);
            at += drawWrapped(p, e.title, x + columns_.title + 4, at, w);
        } else {
            at += QFontMetricsF(fonts_.title, &device_).height();
        }
        if (!e.notes.empty()) {
            p.setPen(kSoftInk);
            p.setFont(fonts_.notes);
            at += 2 + drawWrapped(p, e.notes, x + columns_.title + 4, at + 2, w);
        }
        if (!e.hits.empty()) {
            at += 4;
            p.setPen(kSoftInk);
            p.setFont(fonts_.hitLabel);
            const QFontMetricsF label(fonts_.hitLabel, &device_);
            p.drawText(QPointF(x + columns_.title + 4, at + label.ascent()), QStringLiteral("HITS"));
            at += label.height();
            p.setPen(kInk);
            p.setFont(fonts_.hit);
            const QFontMetricsF m(fonts_.hit, &device_);
            for (const SheetHit& hit : e.hits) {
                const QString line = text(hit.at) + QStringLiteral("  ") + text(hit.name);
                // One line for each hit however long its name, as `textHeight` counts them.
                p.drawText(QPointF(x + columns_.title + 4, at + m.ascent()), m.elidedText(line, Qt::ElideRight, w));
                at += m.height();
            }
        }
        p.restore();
    }

    void drawEmpty(QPainter& p, double y) const {
        p.setPen(kSoftInk);
        p.setFont(fonts_.notes);
        p.drawText(QRectF(kMargin + 4, y + kRowPad, contentWidth(), 16), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("Nothing to list."));
    }

    // `page` counts from 1. The line stands in the space that `bottom()` keeps free of rows.
    void drawFooter(QPainter& p, std::size_t page, std::size_t pages) const {
        const double x = kMargin, w = contentWidth(), y = height_ - kMargin - 12;
        p.setPen(QPen(kRule, 0.5));
        p.drawLine(QPointF(x, y - 4), QPointF(x + w, y - 4));
        p.setPen(kSoftInk);
        p.setFont(fonts_.footer);
        p.drawText(QRectF(x, y, w / 2, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kestrin"));
        p.drawText(QRectF(x + w / 2, y, w / 2, 12), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Page %1 of %2").arg(page).arg(pages));
    }

private:
    // The box is in effect endless downwards, so the height depends on the wrapping at width `w`
    // alone. The wrap flag must match the one in `drawWrapped`.
    double measure(const QFont& f, const std::string& s, double w) const {
        return QFontMetricsF(f, &device_).boundingRect(QRectF(0, 0, w, 1e6), Qt::TextWordWrap, text(s)).height();
    }

    // Measures with the painter's current font, so the caller sets the font first. Returns the
    // height used, for the caller to move down by.
    double drawWrapped(QPainter& p, const std::string& s, double x, double y, double w) const {
        const double h = measure(p.font(), s, w);
        p.drawText(QRectF(x, y, w, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text(s));
        return h;
    }

    void drawPicture(QPainter& p, const SheetEntry& e, const QRectF& box) const {
        // A picture that is missing, has no size or has fewer bytes than its size calls for
        // becomes a grey box. The sizes are tested before the cast, which would turn a negative
        // one into a huge number.
        if (!e.picture || e.picture->width <= 0 || e.picture->height <= 0 ||
            e.picture->rgb.size() < static_cast<std::size_t>(e.picture->width) * e.picture->height * 3) {
            p.fillRect(box, QColor(0xdd, 0xdd, 0xdd));
            return;
        }
        // QImage does not copy these bytes, so they must last until the picture is drawn. The line
        // length is given because Qt otherwise takes lines as padded to 4 bytes: at 101 pixels,
        // 304 instead of 303.
        const QImage image(e.picture->rgb.data(), e.picture->width, e.picture->height, e.picture->width * 3,
                           QImage::Format_RGB888);
        QSizeF size(image.width(), image.height());
        // A picture of 1920 by 800 becomes 96 by 40 and sits 7 points down in the box; one of 640
        // by 480 becomes 72 by 54, against the left edge.
        size.scale(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.x(), box.y() + (box.height() - size.height()) / 2, size.width(), size.height());
        p.drawImage(target, image);
        p.setPen(QPen(kRule, 0.5));
        p.drawRect(target);
        // `drawRow` goes on to the title without setting a pen, so the ink has to be put back
        // here.
        p.setPen(kInk);
    }

    QPaintDevice& device_;
    const SheetContent& content_;
    double width_, height_;
    Fonts fonts_;
    Columns columns_;
};

std::mutex drawing;

}  // namespace

Result<std::string> sheetPdf(const SheetContent& content) {
    // The cast also fails for a plain QCoreApplication, which has no fonts to draw with.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return Error{ErrorKind::Unsupported, "no Qt Gui application to draw the pages with"};
    }
    std::lock_guard guard(drawing);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        // Without margins of the writer's own, its width and height are the whole page and the
        // origin is the paper's corner; `Layout` adds the margins itself.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setCreator(QStringLiteral("Kestrin"));
        writer.setTitle(text(content.heading) +
                        (content.facts.empty() ? QString() : QStringLiteral(": ") + text(content.facts.front().value)));
        QPainter p;
        if (!p.begin(&writer)) return Error{ErrorKind::Io, "the PDF writer would not start"};
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const Layout layout(writer, content, writer.width(), writer.height());
        // Every page is settled before the first is drawn, because each footer names the total.
        const std::vector<Page> pages = layout.paginate();
        for (std::size_t n = 0; n < pages.size(); ++n) {
            // The writer starts with its first page open, so only later ones are asked for.
            if (n > 0) writer.newPage();
            double y = n == 0 ? layout.firstTop() : layout.otherTop();
            if (n == 0) layout.drawTitleBlock(p);
            else layout.drawRunningHead(p);
            layout.drawColumnHead(p, y);
            y += kColumnHeadHeight;
            if (content.entries.empty()) layout.drawEmpty(p, y);
            for (std::size_t k = 0; k < pages[n].entries.size(); ++k) {
                const std::size_t i = pages[n].entries[k];
                const double h = layout.rowHeight(content.entries[i]);
                // Banding goes by the entry's index in the sheet, so the alternation carries on
                // over a page break.
                layout.drawRow(p, content.entries[i], y, h, i % 2 == 1);
                y += h;
            }
            layout.drawFooter(p, n + 1, pages.size());
        }
        // Ending the painter completes the document in the buffer. The block then closes, so that
        // painter and writer are gone before the bytes are read.
        if (!p.end()) return Error{ErrorKind::Io, "the PDF writer would not finish"};
    }
    return buffer.data().toStdString();
}

}  // namespace kestrin
