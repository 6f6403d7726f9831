/*
 * Supplies the whole user guide as one constant piece of rich text, with no state, no arguments
 * and no values filled in at run time. The text names menu commands, shortcuts, defaults and
 * limits as plain words, so nothing ties them to the code that sets them: when a menu title or key
 * in MainWindow or the shuttle behaviour in Player changes, the wording here has to be changed by
 * hand. The sections build on one another, with pointers such as "see below" and "as above", so
 * moving one means checking the pointers to it.
 */
#include "window/guide_text.h"

namespace kestrin {

// The result is the same on each call and depends on nothing set up beforehand, so the call order
// does not matter. Several facts stand in more than one place and must be edited together: the
// detect shots threshold default of 12 is given both under the three modes and under sensitivity
// and threshold, and Ctrl+O, Ctrl+Shift+O, Ctrl+R and Esc appear in the numbered steps and again
// under Keys. The first two of these are set in MainWindow's constructor, as are F1 and Ctrl+Q,
// there through Qt's standard key sequences for help and quitting.
QString guideText() {
    // The raw literal has an empty delimiter, so it ends at the first closing parenthesis that is
    // directly followed by a double quote. Colours are therefore best kept in the hex form:
    // style="color:rgb(176,0,0)" would cut the text off there, while #b00000 gives the same red.
    // Backslashes stand for themselves, which the Loop key relies on. Line breaks in the source
    // count as spaces in the rich text, so only the tags make paragraphs and list items. Write a
    // literal ampersand or less-than sign as an entity, or it may be read as markup.
    return QStringLiteral(R"(
<h2>Kestrin Guide</h2>
<p>Kestrin looks through a video for picture cuts and writes a marker for each one into a
Standard MIDI File. Import that file into a sequencer session that starts at your session
timecode, and every marker lands on a cut, ready to score or edit against.</p>

<h3>From video to markers</h3>
<ol>
<li><b>Choose Video&hellip;</b> (<i>File &rsaquo; Choose Video&hellip;</i>, Ctrl+O, or drop the
file onto the window). Kestrin reads the video's frame rate, length and any timecode the file
carries, selects the matching rate and reports them in the console.</li>
<li><b>Choose Folder&hellip;</b> (Ctrl+Shift+O) picks the folder that receives the marker file.
The <b>name</b> is the video's own until you type another; Kestrin adds <tt>.mid</tt>. If a file
of that name is already in the folder, Run refuses, so nothing is ever overwritten.</li>
<li>Check the <b>frame rate</b>. The video's own rate is selected for you; 29.97 material is
taken as drop-frame, so choose <i>29.97</i> yourself for non-drop timecode.</li>
<li>Enter the four <b>timecodes</b> (see below).</li>
<li>Choose a <b>mode</b> and its <b>sensitivity</b> or <b>threshold</b>, the <b>marker names</b>
and any files to write beside the marker file.</li>
<li>Press <b>Run</b> (Ctrl+R). The bar shows how far the scan has got and <b>Cuts</b> the cuts
found so far. <b>Abort</b> (Esc) stops the scan; an aborted scan writes no file. With
<b>Review cuts before writing</b> ticked, the cuts open for review first (see below).</li>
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

<h3>The three modes</h3>
<p><b>compare frames</b> decodes every frame of the stretch, reduces it to the average red,
green and blue levels of a sparse grid of pixels and compares them with the frame before. It works
with any video and finds hard cuts reliably; it takes about as long as decoding the stretch. The
first frame scanned is compared with black, so unless it is nearly black it gives a marker on the
scan start.</p>
<p><b>seek keyframes</b> decodes no pictures at all: it reads only which frames are key frames.
It learns the encoder's regular key-frame spacing from the first five minutes and marks every key
frame that breaks that rhythm. It is very fast, but it only finds cuts where the encoder put a key
frame on each cut, as encoders with scene-cut detection do, or an edit system that exports with
key frames at its edit points: use it for files cut on key frames. In all-intra video every frame
is a key frame and it finds nothing.</p>
<p><b>detect shots</b> decodes every frame too and marks the frames that stand out from their
neighbours, so fades, dissolves, flashes of light and camera moves get no marker. Use it for
edited real footage (trailers, films, game cinematics); use <i>compare frames</i> when you want its
fixed rule. Its <b>threshold</b> (default 12) says how far a frame must stand out; <b>Shortest
shot</b> (default 2 frames) keeps the stronger of two cuts closer than that; a shot of a few frames
keeps both its cuts, even a single frame of another picture, while a white or black frame, the
same picture briefly brighter, or a frame that blends the shots either side of it is no shot. <b>Mark transitions</b> also puts a marker on the first frame of each dissolve and fade,
named such as "Dissolve 12f", "Fade out 8f" or "Fade in 10f"; they are never cuts. <b>Ignore</b>
leaves part of the picture out, as X,Y,W,H in per cent of the picture: for example 0,85,100,15
for a burnt-in timecode along the bottom.</p>

<h3>Sensitivity and threshold</h3>
<p>One field, two knobs. In <i>compare frames</i> it is the <b>Sensitivity</b> (default 10): the
least change of an average red, green or blue level, 0 to 255, that counts as a cut. Lower it to
catch cuts between shots that look alike; raise it when flashes, pans or grain give markers where
there is no cut. In <i>detect shots</i> it is the <b>Threshold</b> (default 12). Each mode keeps
its own value. Both take whole numbers, 0 or more; <i>seek keyframes</i> uses neither.</p>

<h3>Marker names and the files beside the marker file</h3>
<p><b>Markers</b>: <i>x</i> names every marker &ldquo;x&rdquo;; <i>numbered</i> names them
&ldquo;Cut 012 01:00:04:10&rdquo; and the first &ldquo;Video start&rdquo;. <b>Also</b> writes,
under the same name, <b>CSV</b> (the markers as a spreadsheet: number, session timecode, video
frame), <b>EDL</b> (a CMX 3600 edit decision list with an event per shot) and <b>OTIO</b> (an
OpenTimelineIO timeline with a clip per shot). These can be changed during a review too.</p>

<h3>Reviewing the cuts</h3>
<p>With <b>Review cuts before writing</b> ticked, a finished scan writes nothing yet: the review
takes the window. The setup folds into one line at the top (click it to open the setup again,
and again to fold it); under it run the detector's signal across the whole width with its
<span style="color:#b06000">orange threshold line</span> and a timecode ruler, then the list of
cuts beside a large picture of the frame shown, and the console under that picture.</p>
<ul>
<li><b>The strip</b>: each cut is a white line (grey when unticked, dashed when placed by hand).
Drag the orange line, or type in <b>Threshold</b>, and the cuts follow at once. Click a frame to
show it; the wheel zooms around the pointer, Shift and the wheel (or the scroll bar) moves along.
In <i>detect shots</i>, a <span style="color:#9040c0">violet diamond</span> marks a frame that
stands over the line but that a rule held back (a shot shorter than the shortest, a flash, a
change in part of the screen, a picture that only moved, the bottom of a fade): point at it and
the tip says which rule. Lowering the threshold cannot make such a frame a cut; add one by hand
if it is one.</li>
<li><b>The list</b>: each cut with its session timecode, its video frame and the frames before and
after it. <b>Rows</b> <i>Small</i> or <i>Large</i> sets the row height and the size of these
pictures. A <b>*</b> after a number marks a cut moved or added by hand: it stays whatever the
threshold. <b>Cuts</b>, in the Run box, counts the ticked cuts.</li>
<li><b>The player</b>: the large picture is the frame at the position, its video frame number
and session timecode beside it. &#9654; (or L) plays it with the video's sound from the
position, and L again plays twice as fast each time; K pauses; J plays backwards, frame by frame
(again for faster). Left and Right step a frame, Home and End go to the first and last frame,
and a click on the strip, or a drag along it, moves the position there. While it plays the
picture follows the sound, never a frame apart. <b>Loop</b> (or \) plays round the stretch
between the mark before the position and the mark after it (the start and the end of the video
where there is none) until it is turned off; moved out of the stretch, the loop takes the
stretch around the new position. A video without a sound track, or a machine without an audio
output, plays silent, and the console says why once.</li>
<li><b>The keys</b>, as soon as the review opens and after any of its buttons: Up and Down go to
the mark (a cut, a hit, a cue's in or out) before or after the position, selecting it when it is a cut, Space ticks or unticks, * stars the cut as important (the &#9733; column; Find tempo
weighs it most), S starts a tempo section of its own at the cut (&sect;), + and &minus; move the cut a frame later or earlier, Delete
removes it, Enter writes the marker file. The picture follows the selected cut through every
edit.</li>
<li><b>Spotting</b>, at the frame shown: M drops a hit (&ldquo;Hit 1&rdquo;, &ldquo;Hit 2&rdquo;&hellip;; a
new hit never takes a number already used), I sets a cue's in and O its out. I again while a cue is
still open moves its in; O with no cue open moves the out of the last cue that starts before the
frame; an out before the in is refused. Cues are numbered by their place in the reel (1M1, 1M2&hellip;:
set the reel beside the lists), and a cue marked before another renumbers those after it. The
<i>Cues</i> and <i>Hits</i> lists beside the picture show them: double-click a title, notes or a
hit's name to edit it, Delete removes the one selected. The strip draws cues as green bands and hits
as yellow pins. The marker file gets a marker at each hit (its name), at each cue's in
(&ldquo;1M1 Title&rdquo;) and out (&ldquo;1M1 end&rdquo;); the exports list them too.</li>
<li><b>Add cut here</b> places a cut at the frame shown (click the strip to choose it); the new
cut is selected. <b>Write marker file</b> writes the ticked cuts and the chosen exports;
<b>Discard</b> writes nothing. While the review is open only the name, the folder, the
threshold and the exports can change; a refused write (a name taken meanwhile, say) keeps every
cut, so mend the name or folder and write again.</li>
<li><b>The spotting list</b>: <i>File &rsaquo; Export Spotting List&hellip;</i>, during a review,
writes the review's spotting session as a PDF to print or send: a title block (the video, the
session start, the rate, the date), then every cue with its number (1M1, 1M2&hellip;), its in and
out as session timecode, its length as m:ss:ff, its title and notes, a picture of its first frame
and the hits inside it, on numbered pages. The panel offers <tt>name-spotting.pdf</tt> beside the
marker file; a file already there is never replaced. From the command line, <tt>--also sheet</tt>
writes the same pages for the cuts of a run, a cut sheet with a row and a picture per shot.</li>
</ul>

<h3>The kept session</h3>
<p>A review is never only in the window: from the moment it opens, and again after every edit, it
is saved beside the marker file as <tt>name.kestrin</tt> (with the scan's signal, written once, in
<tt>name.kestrin-signal</tt>). Each save is written whole before it takes the place of the last, so
a crash or a power cut loses at most the last edit. <i>File &rsaquo; Open Session&hellip;</i>, or
opening the <tt>.kestrin</tt> file with Kestrin, brings the review back as it was &mdash; the cuts
with their ticks and nudges, the stars and sections, the tempo, the hits and cues &mdash; without
scanning again; keep the two files together when you move them. When the video is missing, or its
size, date or first frames are not what they were, Kestrin says so and asks first:
<b>Open Anyway</b> gives back the cuts found in the video as it was (and writes them), showing the
pictures of the file as it is now. The session stays after the marker file is written, so the
review can be opened again; <b>Discard</b> removes it.</p>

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

<h3>Settings and Reset to Defaults</h3>
<p>Kestrin remembers for the next start the folders the panels opened in, the frame rate, the
session start, the mode, the sensitivity and the threshold, the review and export choices, the
marker names and the window's place. <i>File &rsaquo; Reset to Defaults&hellip;</i> asks first,
then forgets them all and puts the first start's values back; a chosen video stays chosen and
keeps its own frame rate. A new video that carries no timecode keeps a video start you typed, but
not one that came from the last video's timecode; the console says which it uses.</p>

<h3>Keys</h3>
<p>Ctrl+O choose video, Ctrl+Shift+O choose folder, Ctrl+R run, Esc abort, F1 this guide, Ctrl+Q
quit; in a review J, K, L, Left, Right, Home, End, \, Up, Down, Space, *, S, + and &minus;, Delete
and Enter, and M, I and O, as above.</p>

<h3>The console</h3>
<p>Everything Kestrin has to tell you appears in the console: the chosen files, the video's frame
rate and length, the frame distances of a run, what to correct before a run can start, and whether
the file was written. Each Run starts it afresh; <b>Clear Console</b> empties it and resets the
progress bar and the cut count.</p>
)");
}

}  // namespace kestrin
