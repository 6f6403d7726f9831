#pragma once

#include <QList>
#include <QString>

#include "controller/view.h"

class QLineEdit;

namespace kestrin {

class RootViewController;

// The core's View on the window's widgets: it shows what the core decides, nothing more. Used on
// the GUI thread only.
class WidgetView : public View {
public:
    explicit WidgetView(RootViewController& window) : window_(window) {}

    void showRunning(bool running) override;
    void showSensitivityEnabled(bool enabled) override;
    void showControls(const ControlStates& states) override;
    void showSensitivity(const std::string& text) override;
    void showRate(std::size_t row) override;
    void showMode(ScanMode mode) override;
    void showTimecode(TimecodeField field, const DisplayForm& form) override;
    void showTimecodeColour(TimecodeField field, TextColour colour) override;
    void showChoices(const std::optional<std::filesystem::path>& video,
                     const std::optional<std::filesystem::path>& folder) override;
    void showProgress(double percent) override;
    void showCutCount(std::int32_t cuts) override;
    void showConsole(const std::string& text) override;
    void runFinished(ScanOutcome outcome) override;
    void showReview(const Review* review) override;
    void showFileTimecode(const std::optional<std::string>& timecode) override;
    void showMarkerNames(MarkerNames names) override;
    void showExports(const ExportChoice& exports) override;
    void showName(const std::string& name) override;
    void showScanToEnd(bool on) override;
    void showThumbnail(std::int64_t videoFrame, const Picture& picture) override;
    void showPreview(std::int64_t videoFrame, const Picture& picture) override;

    // The level bar counts in tenths of a per cent, as it only takes whole numbers.
    static constexpr int kProgressSteps = 10;

    QLineEdit* field(TimecodeField f) const;

private:
    QString fieldText(const std::string& label) const;

    RootViewController& window_;
    bool dropFrame_ = false;
};

}  // namespace kestrin
