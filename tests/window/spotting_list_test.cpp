// File > Export Spotting List…: on only while a review is open; its save panel, beside the marker
// file, writes the review's spotting list as a PDF, and never over a file already there.
#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include "controller/messages.h"
#include "report/formatted.h"
#include "sheet/pdf_reading.h"
#include "support/shell.h"
#include "support/temp_dir.h"
#include "support/video_catalogue.h"
#include "window/review_panel.h"
#include "window_fixture.h"

namespace kestrin::test {
namespace {

QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

void answerWithExport(QFileDialog* panel, const QString& path) {
    ASSERT_NE(panel, nullptr);
    panel->selectFile(path);
    QPushButton* accept = nullptr;
    for (QAbstractButton* b : panel->findChild<QDialogButtonBox*>()->buttons()) {
        if (b->text() == QStringLiteral("Export")) accept = qobject_cast<QPushButton*>(b);
    }
    ASSERT_NE(accept, nullptr);
    press(accept);
}

class WindowSpottingList : public WindowTest {};

TEST_F(WindowSpottingList, IsExportedDuringAReviewAndNeverOverAFile) {
    QAction* action = window.spottingListAction();
    EXPECT_EQ(action->text(), QStringLiteral("Export Spotting List…"));
    EXPECT_FALSE(action->isEnabled());

    TempDir dir;
    const auto video = videos::shots(videos::kShots25);
    runWithReviewInto(q(video), q(dir.path()));
    ASSERT_TRUE(root.controller().review().has_value());
    EXPECT_TRUE(action->isEnabled());

    action->trigger();
    QFileDialog* panel = shownPanel(window);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Export Spotting List"));
    EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
    // Offered beside the marker file, named after it.
    EXPECT_EQ(panel->selectedFiles().value(0), q(dir / "reel-spotting.pdf"));
    const auto file = dir / "reel-spotting.pdf";
    answerWithExport(panel, q(file));
    const std::string written = formatted(msg::kExportWritten, msg::kSpottingListName, file.string().c_str());
    EXPECT_TRUE(console().endsWith(QString::fromStdString(written))) << console().toStdString();

    const PdfReading pdf = readPdf(file);
    ASSERT_EQ(pdf.error, "");
    ASSERT_EQ(pdf.pageCount, 1);
    for (const std::string& fact : {std::string("SPOTTING LIST"), video.filename().string(), std::string("25 fps"),
                                    std::string("Page 1 of 1")}) {
        EXPECT_NE(pdf.pages[0].find(fact), std::string::npos) << fact;
    }

    // The same name again: the file stays as it was, and the console says why.
    const std::string before = readFile(file);
    action->trigger();
    answerWithExport(shownPanel(window), q(file));
    EXPECT_TRUE(console().contains(QStringLiteral("Spotting list file not written: "))) << console().toStdString();
    EXPECT_EQ(readFile(file), before);

    // The review's way out turns the command off again.
    press(root.reviewPanel()->discardButton());
    EXPECT_FALSE(action->isEnabled());
}

}  // namespace
}  // namespace kestrin::test
