#include "controller/phase.h"

namespace kestrin {

bool allows(Phase phase, Intent intent, bool reviewHasThreshold) {
    switch (intent) {
        case Intent::Run:
        case Intent::Compare:
        case Intent::Rate:
        case Intent::Timecode:
        case Intent::JobSetting: return phase == Phase::Idle;
        // A scan or a comparison works on a copy of the job, so the next video can be chosen
        // meanwhile; the cuts under review keep theirs.
        // The cuts under review are written with the exports chosen when they are.
        case Intent::Exports: return phase == Phase::Idle || phase == Phase::Reviewing;
        case Intent::ChooseVideo: return phase != Phase::Reviewing;
        // A mode chosen during a run counts for the next; under review the mode is the scan's.
        case Intent::Mode: return phase != Phase::Reviewing;
        case Intent::Threshold: return phase != Phase::Reviewing || reviewHasThreshold;
        // What is spotted is the review's and goes with it.
        case Intent::Spot: return phase == Phase::Reviewing;
    }
    return false;
}

ControlStates controlStates(Phase phase, bool knobOn, bool reviewHasThreshold, bool videoTimecode) {
    const bool idle = phase == Phase::Idle;
    const bool reviewing = phase == Phase::Reviewing;
    ControlStates c;
    c.busy = phase == Phase::Probing || phase == Phase::Running || phase == Phase::Comparing;
    c.videoButton = idle;
    c.videoMenu = allows(phase, Intent::ChooseVideo);
    // Under review the folder and the name can mend a refused write.
    c.folderButton = idle || reviewing;
    c.name = idle || reviewing;
    c.rate = allows(phase, Intent::Rate);
    c.timecodes = allows(phase, Intent::Timecode);
    c.useVideoTimecode = c.timecodes && videoTimecode;
    c.run = allows(phase, Intent::Run);
    c.modes = allows(phase, Intent::Mode);
    c.sensitivity = reviewing ? reviewHasThreshold : knobOn;
    c.jobSettings = allows(phase, Intent::JobSetting);
    c.exports = allows(phase, Intent::Exports);
    c.compare = allows(phase, Intent::Compare);
    c.reset = idle;
    return c;
}

}  // namespace kestrin
