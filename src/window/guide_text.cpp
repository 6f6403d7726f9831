#include "window/guide_text.h"

namespace kestrin {

QString guideText() {
    return QStringLiteral(R"(
<h2>Kestrin Guide</h2>
<p>Kestrin looks through a video for picture cuts and writes a marker for each one into a
Standard MIDI File. Import that file into a sequencer session that starts at your session
timecode, and every marker lands on a cut, ready to score or edit against.</p>

<h3>From video to markers</h3>
<ol>
<li><b>Choose Video&hellip;</b> (or <i>File &rsaquo; Open Video&hellip;</i>, or drop the file onto
the window). Kestrin reads the video's frame rate and length, selects the matching rate and
reports both in the console.</li>
<li><b>Choose Folder&hellip;</b> picks the folder that receives the marker file. Type its
<b>name</b> without an extension; Kestrin adds <tt>.mid</tt>. If a file of that name is already
in the folder, Run refuses, so nothing is ever overwritten.</li>
<li>Check the <b>frame rate</b>. The video's own rate is selected for you; 29.97 material is
taken as drop-frame, so choose <i>29.97</i> yourself for non-drop timecode.</li>
<li>Enter the four <b>timecodes</b> (see below).</li>
<li>Choose a <b>mode</b> and, for <i>compare frames</i>, a <b>sensitivity</b>.</li>
<li>Press <b>Run</b>. The bar shows how far the scan has got and the count beside it the cuts
found so far. <b>Abort</b> stops the scan; an aborted scan writes no file. The console tells you
when the file has been written.</li>
<li>In your sequencer, open a session that starts at the <b>session start</b> timecode and runs at
the same frame rate, and import the marker file at the very start of the session. The file
carries its own tempo (120 BPM) so that the markers sit at exact times; if your sequencer asks,
take the file's tempo, or keep the markers locked to time. You will find one marker at the video
start, one at the scan start (when the scan does not begin with the video) and one at every
cut.</li>
</ol>

<h3>The timecodes</h3>
<ul>
<li><b>Session start</b>: the timecode at which your sequencer session begins. The marker file
counts from here.</li>
<li><b>Video start</b>: the timecode of the video's first frame, usually the one burnt into its
picture, for example 01:00:00:00. It may not lie before the session start.</li>
<li><b>Scan start</b> and <b>Scan end</b>: the stretch to search. The scan start may not lie before
the video start, and the scan end must come after the scan start.</li>
<li><b>Scan to the end of the video</b> sets the scan end from the video start and the length of
the chosen video.</li>
<li><b>Clear</b> sets its field back to 00:00:00:00.</li>
</ul>
<p>Digits enter from the right, as on a calculator: with 00:00:00:00 shown, typing 1, 2 and 3
gives 00:00:00:01, 00:00:00:12 and 00:00:01:23. You may also paste a timecode such as 1:2:3:4 or
01;00;00;00. Anything but digits is ignored. <span style="color:#b00000">Red digits</span> mark a
timecode that does not exist at the selected rate, such as frame 25 at 25 fps or a dropped frame
number in drop-frame; Run refuses until every field is black again. After changing the rate, edit
or leave any field, so that all four are checked again at the new rate.</p>

<h3>The modes</h3>
<p><b>compare frames</b> decodes every frame of the stretch, reduces it to the average red,
green and blue levels of a sparse grid of pixels and compares them with the frame before. It works
with any video and finds hard cuts reliably; it takes about as long as decoding the stretch. Use
it for finished pictures, for all-intra formats such as ProRes, DNxHD or Motion JPEG, and for any
file whose encoding you do not know.</p>
<p><b>seek keyframes</b> decodes no pictures at all: it reads only which frames are key frames.
It learns the encoder's regular key-frame spacing from the first five minutes and marks every key
frame that breaks that rhythm. It is very fast, but it only finds cuts where the encoder put a key
frame on each cut, as encoders with scene-cut detection do, or an edit system that exports with
key frames at its edit points. In all-intra video every frame is a key frame and it finds
nothing.</p>
<p><b>detect shots</b> decodes every frame too and marks the frames that stand out from their
neighbours, so fades, dissolves, flashes of light and camera moves get no marker. Use it for
edited real footage (trailers, films, game cinematics); use <i>compare frames</i> when you want its
fixed rule. Its <b>threshold</b> (default 12) says how far a frame must stand out; <b>Shortest
shot</b> (default 2 frames) keeps the stronger of two cuts closer than that; a shot of a few frames
keeps both its cuts, while a white or black frame, or the same picture briefly brighter, is no
shot. <b>Mark transitions</b> also puts a marker on the first frame of each dissolve and fade,
named such as "Dissolve 12f", "Fade out 8f" or "Fade in 10f"; they are never cuts.</p>

<h3>Sensitivity</h3>
<p>The frame comparison declares a cut when the average red, green or blue level (each from 0 to
255) changes by more than the sensitivity from one frame to the next. The default of 10 suits most
material. Lower it to catch cuts between shots that look alike; raise it when flashes, fast pans
or grain produce markers where there is no cut. It takes whole numbers, 0 or more. The first
frame scanned is compared with black, so unless it is nearly black it gives a marker on the scan
start. <i>seek keyframes</i> does not use the sensitivity.</p>

<h3>Comparing two versions</h3>
<p>When picture editorial sends a new version of a reel, choose the new one as the video, the
folder and a name, type the session and video start timecodes, and pick <i>File &rsaquo; Compare
with an earlier version&hellip;</i> to choose the version you scored. Kestrin decodes both and
tells you, to the frame, which shots were kept and where they are now, which were trimmed at their
head or tail and by how much, which were moved, which were removed and what is new. The list
appears in the console and as <tt>name.csv</tt>; <tt>name.mid</tt> holds a marker at every change
point of the new version, named by the change (&ldquo;+12&rdquo;, &ldquo;-3 head&rdquo;,
&ldquo;removed 4 s&rdquo;, &ldquo;new 2 s&rdquo;) when numbered marker names are chosen. Both
versions must run at the same frame rate; they may differ in size, codec and bitrate.</p>

<h3>The console</h3>
<p>Everything Kestrin has to tell you appears in the console: the chosen files, the video's frame
rate and length, the frame distances of a run, what to correct before a run can start, and whether
the file was written. Each Run starts it afresh; <b>Clear Console</b> empties it and resets the
progress bar and the cut count.</p>
)");
}

}  // namespace kestrin
