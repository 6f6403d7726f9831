#pragma once

#include "controller/view.h"

class QLineEdit;
class QWidget;

namespace kestrin {

class RootViewController;

// The core's View on the window's widgets: it reads what the user typed and selected and shows
// what the core decides, nothing more. Used on the GUI thread only.
class WidgetView : public View {
public:
    explicit WidgetView(RootViewController& window) : window_(window) {}

    std::int64_t rateControlSelection() const override;
    void selectRateSegment(std::int64_t segment) override;
    std::string midiFileNameText() const override;
    std::string sensitivityText() const override;
    void showSensitivity(const std::string& text) override;

    std::string timecodeFieldText(TimecodeField field) const override;
    void showTimecode(TimecodeField field, const DisplayForm& form) override;
    void setTimecodeColour(TimecodeField field, TextColour colour) override;

    void setJobControlEnabled(JobControl control, bool enabled) override;
    void setAbortEnabled(bool enabled) override;
    void startSpinner() override;
    void stopSpinner() override;
    void setProgressMinimum(double minimum) override;
    void setProgressMaximum(double maximum) override;
    void setProgress(double percent) override;
    void setCutCount(std::int32_t cuts) override;
    void showStatus(const std::string& status) override;
    void runFinished(ScanOutcome outcome) override;

    // The level bar counts in tenths of a per cent, as it only takes whole numbers.
    static constexpr int kProgressSteps = 10;

private:
    QLineEdit* field(TimecodeField f) const;
    QWidget* jobControl(JobControl c) const;

    RootViewController& window_;
};

}  // namespace kestrin
