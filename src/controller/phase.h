#pragma once

namespace kestrin {

// What the controller is doing. It is in one phase at a time; every intent asks the phase
// whether it may act (`allows`), and every control's state is derived from it
// (`controlStates`), so no two intents can disagree about what is under way.
enum class Phase {
    Idle,       // waiting for the user
    Probing,    // a chosen video is being measured; no job starts until it is
    Running,    // a scan on the background thread
    Reviewing,  // a finished scan's cuts under review, not yet written
    Comparing,  // two versions: the earlier one measured, then both decoded
};

// What a user can ask for that depends on what is under way.
enum class Intent {
    Run,
    Compare,
    ChooseVideo,  // the menu, a drop; the button is a job control
    Rate,
    Timecode,     // typing into, or clearing, the four fields; the video's own timecode
    Mode,
    Threshold,    // the sensitivity field
    JobSetting,   // marker names, the ignored region
    Exports,      // the files written beside the marker file: chosen up to the write
    Spot,         // hits and cues marked on the reviewed picture
};

// `reviewHasThreshold`: the cuts under review follow the sensitivity field (not a key-frame scan's).
bool allows(Phase phase, Intent intent, bool reviewHasThreshold = false);

// Every control whose state follows the phase, as a front shows it.
struct ControlStates {
    bool busy = false;  // a background task under way: Abort on, the spinner turning
    bool videoButton = true;
    bool videoMenu = true;  // choosing a video by the menu or a drop
    bool folderButton = true;
    bool name = true;
    bool rate = true;
    bool timecodes = true;  // the four fields and their clear buttons
    bool useVideoTimecode = false;
    bool run = true;
    bool modes = true;
    bool sensitivity = true;
    bool jobSettings = true;
    bool exports = true;
    bool compare = true;
    bool reset = true;  // forgetting the remembered settings
};

// `knobOn`: the sensitivity field's own state outside a review, which the mode buttons and the
// start and end of a run set. `videoTimecode`: the chosen video carries a timecode of its own.
ControlStates controlStates(Phase phase, bool knobOn, bool reviewHasThreshold, bool videoTimecode);

}  // namespace kestrin
