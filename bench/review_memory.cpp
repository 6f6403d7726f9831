// The window's resident memory over many review jobs: each a shot detection of the same clip
// with every export ticked, its cuts reviewed (each cut selected, so its thumbnails and its large
// preview are decoded), then written. What a review keeps is freed when it ends, so the figure
// stays flat after the first few jobs. Prints the resident size every few jobs and the growth.
// Usage: review_memory VIDEO [JOBS]   (offscreen unless QT_QPA_PLATFORM says otherwise)
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "controller/review.h"
#include "window/application_main.h"
#include "window/main_window.h"
#include "window/preview_view.h"
#include "window/review_panel.h"
#include "window/root_view_controller.h"

namespace {

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        long value = 0;
        if (key == "VmRSS:" && status >> value) return value;
        status.ignore(1 << 10, '\n');
    }
    return -1;
}

bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 120'000); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: review_memory VIDEO [JOBS]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    kestrin::boundMallocArenas();  // as the application does before its window opens
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / ("kestrin-review-memory-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch / "config");
    std::filesystem::create_directories(scratch / "out");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((scratch / "config").string()));
    QApplication app(argc, argv);
    const int jobs = argc > 2 ? std::atoi(argv[2]) : 200;

    kestrin::MainWindow window;
    window.resize(1366, 768);
    window.show();
    kestrin::RootViewController& root = *window.rootViewController();
    root.videoChosen(QString::fromLocal8Bit(argv[1]));
    if (!waitFor([&] { return !root.controller().isProbing(); }) || !root.controller().videoFile()) {
        std::fprintf(stderr, "review_memory: the video was not taken\n");
        return 1;
    }
    root.folderChosen(QString::fromStdString((scratch / "out").string()));
    root.findChild<QPushButton*>(QStringLiteral("detectShotsButton"))->click();
    root.findChild<QCheckBox*>(QStringLiteral("reviewCheckBox"))->setChecked(true);
    for (const char* box : {"csvCheckBox", "edlCheckBox", "otioCheckBox"}) root.findChild<QCheckBox*>(QString::fromLatin1(box))->setChecked(true);

    std::optional<kestrin::ScanOutcome> outcome;
    QObject::connect(&root, &kestrin::RootViewController::runEnded, [&](kestrin::ScanOutcome o) { outcome = o; });
    kestrin::ReviewPanel& panel = *root.reviewPanel();
    long after5 = 0, peak = 0;
    std::printf("| review jobs | resident MB |\n|---:|---:|\n");
    for (int job = 1; job <= jobs; ++job) {
        outcome.reset();
        root.midiFileNameTextField->setText(QStringLiteral("m%1").arg(job, 3, 10, QLatin1Char('0')));
        root.runButton->click();
        if (!waitFor([&] { return root.controller().review().has_value(); })) {
            std::fprintf(stderr, "review_memory: job %d opened no review\n", job);
            return 1;
        }
        // Every cut looked at: its thumbnails and its large picture decoded and shown.
        QTableWidget* table = panel.cutTable();
        for (int row = 0; row < table->rowCount(); ++row) {
            table->setCurrentCell(row, 1);
            waitFor([&] { return panel.preview()->picture().width() > kestrin::ReviewPanel::kThumbWidth; });
        }
        panel.writeButton()->click();
        if (!waitFor([&] { return outcome.has_value(); }) || *outcome != kestrin::ScanOutcome::Written) {
            std::fprintf(stderr, "review_memory: job %d was not written\n", job);
            return 1;
        }
        QApplication::processEvents();
        const long rss = residentKiB();
        peak = std::max(peak, rss);
        if (job == 5) after5 = rss;
        if (job == 1 || job % 20 == 0 || job == 5) std::printf("| %d | %.1f |\n", job, static_cast<double>(rss) / 1024.0);
        std::fflush(stdout);
    }
    const long last = residentKiB();
    std::printf("\nafter job 5: %.1f MB, after job %d: %.1f MB (growth %.1f MB), peak %.1f MB\n", after5 / 1024.0, jobs,
                last / 1024.0, (last - after5) / 1024.0, peak / 1024.0);
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return 0;
}
