/*
 * Builds the ffmpeg arguments for short test videos whose picture, sound or drawn timecode has a
 * known property or fault. Each table describes the videos of one kind, and the function after it
 * turns one entry into inputs and filters for fixtureVideo. A few videos that fit no table have
 * functions of their own. The order of the filters decides what is affected: whatever is drawn
 * before a repeat or a drop suffers it too, and whatever is drawn after it counts on evenly.
 */
#include "support/sync_videos.h"

#include <cstdio>
#include <string>

#include "support/video_fixtures.h"

namespace kestrin::test::videos {
const std::vector<PictureVideo>& pictureVideos() {
    // The end is exclusive: from 2 in steps of 5 below 100 gives 2, 7 and so on up to 97.
    auto every = [](std::int64_t from, std::int64_t step, int frames) {
        std::vector<std::int64_t> out;
        for (std::int64_t f = from; f < frames; f += step) out.push_back(f);
        return out;
    };
    auto fifth = [&](std::int64_t from, int frames) { return every(from, 5, frames); };
    // The last list of an entry names the frames that show the picture before them again. It is
    // empty for the dropped frame, where the picture jumps but nothing repeats, and for the still,
    // where nothing moves at all.
    static const std::vector<PictureVideo> videos = {
        {"clean", "picture_clean.mp4", "testsrc2=s=320x180:r=25", "", 100, 3, {}},
        // The fps filter shows the source frame whose time is nearest: frames 2, 7, 12, ... again.
        {"every 5th repeated", "picture_fifth.mp4", "testsrc2=s=320x180:r=20", "fps=25", 100, 3, fifth(2, 100)},
        // The loop filter started on frame 37 shows the frame before it again as frame 37.
        // Each frame shown twice: the odd frames repeat the one before; the first and the last
        // have no moving frame on both sides.
        {"every 2nd repeated", "picture_second.mp4", "testsrc2=s=320x180:r=12.5", "fps=25", 100, 3, every(3, 2, 98)},
        {"one repeated", "picture_one_repeat.mp4", "testsrc2=s=320x180:r=25", "loop=loop=1:size=1:start=37,setpts=N/25/TB",
         100, 3, {37}},
        {"one dropped", "picture_one_drop.mp4", "testsrc2=s=320x180:r=25", "select='not(eq(n\\,37))',setpts=N/25/TB", 100,
         3, {}},
        {"still", "picture_still.mp4", "testsrc2=s=320x180:r=25",
         "trim=end_frame=1,loop=loop=99:size=1:start=0,setpts=N/25/TB", 100, 3, {}},
        // A fade to black held on black for two frames, then a cut: black frames are no repeats.
        {"fade to black, then a cut", "picture_fade_black.mp4", "testsrc2=s=320x180:r=25",
         "split[a][b];[a]trim=end_frame=40,fade=t=out:start_frame=30:nb_frames=8[x];[b]trim=start_frame=40,setpts=PTS-STARTPTS[y];"
         "[x][y]concat,setpts=N/25/TB", 100, 3, {}},
        {"23.976 on 29.97", "picture_pulldown.mp4", "testsrc2=s=320x180:r=24000/1001", "fps=30000/1001", 100, 1,
         fifth(2, 100)},
    };
    return videos;
}

std::filesystem::path picture(const PictureVideo& v) {
    std::string filters = v.filters;
    if (!filters.empty()) filters += ",";
    // This is the rate after the entry's filters, not the source's: the 23.976 pattern has already
    // been spread over 29.97 when the timecode is drawn.
    const std::string rate = v.row == 1 ? "30000/1001" : "25";
    // Drawn last, the timecode is untouched by the repeats and drops before it. In the video with
    // one repeat, frame 37 reads 01:00:01:12 over the pattern of frame 36.
    filters += "drawtext=fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf:timecode='01\\:00\\:00\\:00':rate=" +
               rate + ":fontsize=14:fontcolor=white:box=1:boxcolor=black:x=8:y=8";
    return fixtureVideo(v.file, std::string("-f lavfi -i ") + v.source + " -vf \"" + filters + "\" -frames:v " +
                                    std::to_string(v.frames) + " -c:v libx264 -pix_fmt yuv420p -threads 1");
}

std::filesystem::path pictureWithGap() {
    // Unlike the dropped frame in the table, this one leaves a hole in time: nothing renumbers the
    // frames, and passthrough keeps ffmpeg from filling the gap. Frame 36 is at 1.44 s and the
    // next at 1.52 s. One frame of the first 100 is gone, hence 99.
    return fixtureVideo("picture_gap.mp4", "-f lavfi -i testsrc2=s=320x180:r=25 -vf \"select='not(eq(n\\,37))'\" "
                                           "-fps_mode passthrough -frames:v 99 -c:v libx264 -pix_fmt yuv420p -threads 1");
}

const std::vector<SoundVideo>& soundVideos() {
    // The rate stands both as text for ffmpeg and as a fraction, so that sample positions can be
    // worked out in whole numbers. After the pop's frame, -1 for none, come the flags for room
    // tone and line-up tone, then the lateness of the sound in milliseconds and the frame of the
    // note.
    static const std::vector<SoundVideo> videos = {
        {"23.976 in silence", "pop23976.mp4", "24000/1001", 24000, 1001, 5, 48, false, false},
        {"24 under room tone", "pop24_room.mp4", "24", 24, 1, 4, 61, true, false},
        {"25 in silence", "pop25.mp4", "25", 25, 1, 3, 50, false, false},
        {"25 under room tone after line-up tone", "pop25_room_tone.mp4", "25", 25, 1, 3, 73, true, true},
        {"29.97 under room tone", "pop2997_room.mp4", "30000/1001", 30000, 1001, 1, 60, true, false},
        {"30 in silence", "pop30.mp4", "30", 30, 1, 0, 37, false, false},
        {"25, the sound track 200 ms after the picture", "pop25_late_track.mp4", "25", 25, 1, 3, 55, true, false, 200},
        {"no pop, room tone", "nopop_room.mp4", "25", 25, 1, 3, -1, true, false},
        {"no pop, line-up tone", "nopop_tone.mp4", "25", 25, 1, 3, -1, true, true},
        {"no pop, silence", "nopop_silence.mp4", "24", 24, 1, 4, -1, false, false},
        {"no pop, a one-frame 1 kHz note in music", "nopop_music.mp4", "25", 25, 1, 3, -1, false, false, 0, 60},
    };
    return videos;
}

std::filesystem::path sound(const SoundVideo& v) {
    const std::string rate = v.rate;
    std::string inputs = "-f lavfi -i color=gray:s=160x90:r=" + rate + ":d=6 -f lavfi -i anullsrc=r=48000:cl=mono ";
    // Six seconds of silence carry the mix. They must stay first in the list of parts, because
    // amix takes its length from its first input.
    std::string mix = "[1]atrim=duration=6[base]";
    std::vector<std::string> parts = {"[base]"};
    // Inputs 0 and 1 are the picture and the silence. Each block below must add its inputs in the
    // order in which it counts this number up, or the filters would read the wrong sources.
    int input = 2;
    // The delay counts samples at 48000 a second, and adding half the divisor rounds to the
    // nearest. Frame 55 at 25 fps is sample 105600; with the sound 200 ms late, 9600 are taken
    // off, leaving 96000.
    if (v.popFrame >= 0) {
        // The beep lasts one frame and starts on its first sample, to the nearest sample.
        const std::int64_t delay = (v.popFrame * 48000 * v.rateDen + v.rateNum / 2) / v.rateNum - v.soundLateMs * 48;
        // One frame is 1920 samples at 25 fps; at 29.97 it is 1601.6, which becomes 1602. The sine
        // input has no end of its own, so atrim cuts it to this length.
        const std::int64_t length = (48000 * v.rateDen + v.rateNum / 2) / v.rateNum;
        inputs += "-f lavfi -i sine=frequency=1000:sample_rate=48000 ";
        mix += ";[" + std::to_string(input++) + "]atrim=end_sample=" + std::to_string(length) +
               ",volume=0.5,adelay=" + std::to_string(delay) + "S:all=1[pop]";
        parts.push_back("[pop]");
    }
    if (v.noteFrame >= 0) {
        // The note has the length and level of a pop, but sounds among two steady tones that last
        // throughout. Frame 60 at 25 fps starts at sample 115200. The sound's lateness is not
        // taken off here, so a late track would move the note.
        const std::int64_t delay = (v.noteFrame * 48000 * v.rateDen + v.rateNum / 2) / v.rateNum;
        const std::int64_t length = (48000 * v.rateDen + v.rateNum / 2) / v.rateNum;
        inputs += "-f lavfi -i sine=frequency=1000:sample_rate=48000 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=6 "
                  "-f lavfi -i sine=frequency=554:sample_rate=48000:duration=6 ";
        mix += ";[" + std::to_string(input++) + "]atrim=end_sample=" + std::to_string(length) + ",volume=0.5,adelay=" +
               std::to_string(delay) + "S:all=1[note]";
        // The numbers are taken in the order of the inputs above: the short note first, then the
        // 440 Hz tone, then the 554 Hz one.
        mix += ";[" + std::to_string(input++) + "]volume=0.3[m1];[" + std::to_string(input++) + "]volume=0.3[m2]";
        parts.insert(parts.end(), {"[note]", "[m1]", "[m2]"});
    }
    if (v.roomTone) {
        // The fixed seed makes the noise the same each time the video is made.
        inputs += "-f lavfi -i \"anoisesrc=color=pink:amplitude=0.02:sample_rate=48000:duration=6:seed=7\" ";
        mix += ";[" + std::to_string(input++) + "]anull[room]";
        parts.push_back("[room]");
    }
    if (v.lineUpTone) {
        // This tone has the pop's pitch but lasts a whole second from the very start, as it gets
        // no delay.
        inputs += "-f lavfi -i \"sine=frequency=1000:sample_rate=48000:duration=1\" ";
        mix += ";[" + std::to_string(input++) + "]volume=0.25[tone]";
        parts.push_back("[tone]");
    }
    std::string all;
    for (const auto& p : parts) all += p;
    // Without normalize=0 amix would scale its inputs down by their number, and the pop would grow
    // quieter with each sound added.
    mix += ";" + all + "amix=inputs=" + std::to_string(parts.size()) + ":duration=first:normalize=0";
    // The whole mix is moved, which puts back what the pop's delay left out: sample 96000 is 2.0
    // s, and 200 ms more gives 2.2 s, where frame 55 starts at 25 fps.
    if (v.soundLateMs > 0) mix += ",asetpts=PTS+" + std::to_string(v.soundLateMs) + "/1000/TB";
    mix += "[a]";
    return fixtureVideo(v.file, inputs + "-filter_complex \"" + mix + "\" -map 0:v -map \"[a]\" -t 6 -c:v libx264 "
                                         "-pix_fmt yuv420p -threads 1 -c:a aac -b:a 128k");
}

const std::vector<BurntInVideo>& burntInVideos() {
    // The drop-frame entry starts at 01:00:59;10, so its first 20 frames finish that second and
    // frame 20 reads 01:01:00;02, the labels ;00 and ;01 being skipped.
    static const std::vector<BurntInVideo> videos = {
        {"25, mono on a black box over the pattern", "burnt25.mp4", "25", 3, {1, 0, 0, 0}, "testsrc2=s=640x360:r=25",
         "DejaVuSansMono.ttf", 28, "fontcolor=white:box=1:boxcolor=black:boxborderw=6", 20, 20, 0.025, 0.045, 0.30, 0.078, 50},
        {"29.97 DF across a dropping minute, sans without a box over a dark picture", "burnt2997df.mp4", "30000/1001", 2,
         {1, 0, 59, 10}, "color=c=0x202830:s=640x360:r=30000/1001,noise=alls=10:allf=t", "DejaVuSans.ttf", 24,
         "fontcolor=yellow", 300, 300, 0.45, 0.8, 0.45, 0.16, 50},
        {"24, bold serif on a white box over a bright picture", "burnt24.mp4", "24", 4, {10, 0, 0, 0},
         "color=c=0xd0d0c0:s=640x360:r=24,noise=alls=20:allf=t", "DejaVuSerif-Bold.ttf", 36,
         "fontcolor=black:box=1:boxcolor=white:boxborderw=4", 150, 160, 0.2, 0.4, 0.62, 0.2, 50},
    };
    return videos;
}

std::filesystem::path burntIn(const BurntInVideo& v) {
    const std::string rate = v.rate;
    // Colons are escaped for the filter's option parser, so a label takes 14 characters and the
    // closing NUL, which just fits while each part has two digits.
    char label[16];
    // The semicolon before the frames makes drawtext count drop-frame; row 2 is the drop-frame
    // rate here.
    std::snprintf(label, sizeof label, "%02d\\:%02d\\:%02d%s%02d", v.start.hour(), v.start.minute(), v.start.second(),
                  v.row == 2 ? ";" : "\\:", v.start.frame());
    const std::string draw = std::string("drawtext=fontfile=/usr/share/fonts/truetype/dejavu/") + v.font +
                             ":timecode='" + label + "':rate=" + rate + ":fontsize=" + std::to_string(v.size) + ":" +
                             v.look + ":x=" + std::to_string(v.x) + ":y=" + std::to_string(v.y);
    return fixtureVideo(v.file, std::string("-f lavfi -i \"") + v.picture + "\" -vf \"" + draw + "\" -frames:v " +
                                    std::to_string(v.frames) + " -c:v libx264 -pix_fmt yuv420p -threads 1");
}

std::filesystem::path burntInLabelRepeated() {
    // The loop comes after the drawing, so picture and label repeat together: frame 70 shows frame
    // 69 again, still reading 01:00:02:19, and every later label is one behind its frame.
    return fixtureVideo("burnt_label_repeat.mp4",
                        "-f lavfi -i testsrc2=s=640x360:r=25 -vf \"drawtext=fontfile=/usr/share/fonts/truetype/dejavu/"
                        "DejaVuSansMono.ttf:timecode='01\\:00\\:00\\:00':rate=25:fontsize=28:fontcolor=white:box=1:"
                        "boxcolor=black:boxborderw=6:x=200:y=300,loop=loop=1:size=1:start=70,setpts=N/25/TB\" "
                        "-frames:v 100 -c:v libx264 -pix_fmt yuv420p -threads 1");
}

std::filesystem::path burntInPatternLeftIn() {
    // The first 60 frames run clean. The rest are stretched to five quarters of their time and
    // filled up to 25 fps again, so four source frames cover five and one in five is a repeat,
    // label included. Their times are set back to start at zero because concat places the second
    // part after the first.
    return fixtureVideo("burnt_label_pattern.mp4",
                        "-f lavfi -i testsrc2=s=640x360:r=25 -filter_complex \"[0]drawtext=fontfile=/usr/share/fonts/truetype/"
                        "dejavu/DejaVuSansMono.ttf:timecode='01\\:00\\:00\\:00':rate=25:fontsize=28:fontcolor=white:box=1:"
                        "boxcolor=black:boxborderw=6:x=200:y=300,split[a][b];[a]trim=end_frame=60[p];[b]trim=start_frame=60,"
                        "setpts=(PTS-STARTPTS)*5/4,fps=25[q];[p][q]concat\" -frames:v 100 -c:v libx264 -pix_fmt yuv420p "
                        "-threads 1");
}

const std::vector<LabelVideo>& labelVideos() {
    // The box hides the picture behind the digits, while the border only outlines them and lets
    // the moving pattern show between.
    static const char* box = "fontcolor=white:box=1:boxcolor=black:boxborderw=6";
    static const char* border = "fontcolor=white:borderw=2:bordercolor=black";
    // Each change comes after the opening frames the window is read on. At 29.97 drop-frame the
    // minute turns on frame 60, its first two labels skipped.
    static const std::vector<LabelVideo> videos = {
        {"25, clean", "label25_clean.mp4", "25", 3, "01\\:00\\:00\\:00", box, "null"},
        {"25, a label left out", "label25_skip.mp4", "25", 3, "01\\:00\\:00\\:00", box, "select='not(eq(n\\,60))'"},
        {"25, a label shown again", "label25_again.mp4", "25", 3, "01\\:00\\:00\\:00", box,
         "loop=loop=1:size=1:start=70"},
        {"25, a label left out and one shown again", "label25_two.mp4", "25", 3, "01\\:00\\:00\\:00", box,
         "select='not(eq(n\\,60))',loop=loop=1:size=1:start=85"},
        {"25, a frame left out with its label", "label25_frame_out.mp4", "25", 3, "01\\:00\\:00\\:00", box,
         "select='not(eq(n\\,60))'", true},
        {"25, every 5th label left out", "label25_fifth_out.mp4", "25", 3, "01\\:00\\:00\\:00", box,
         "select='lt(n\\,60)+not(eq(mod(n-60\\,5)\\,4))'"},
        {"29.97 DF, clean across the minute", "label2997_clean.mp4", "30000/1001", 2, "01\\:00\\:58;00", border, "null"},
        {"29.97 DF, the minute's first label left out", "label2997_skip.mp4", "30000/1001", 2, "01\\:00\\:58;00", border,
         "select='not(eq(n\\,60))'"},
        {"29.97 DF, a label shown again", "label2997_again.mp4", "30000/1001", 2, "01\\:00\\:58;00", box,
         "loop=loop=1:size=1:start=80"},
    };
    // At 25 fps frame 60 carries 01:00:02:10, so leaving it out makes the label jump from 02:09 to
    // 02:11. The filter for every 5th drops frames 64, 69 and so on. Clean entries name the null
    // filter because the text is always joined between commas, where nothing at all would break
    // the chain.
    return videos;
}

std::filesystem::path labelled(const LabelVideo& v) {
    const std::string rate = v.rate;
    // The layer's frames numbered again one by one (N in its own time base, which is exact).
    if (v.pictureToo) {
        // Label and pattern are one stream here, so a frame left out takes both with it, and the
        // renumbering closes the gap.
        return fixtureVideo(v.file, "-f lavfi -i testsrc2=s=640x360:r=" + rate +
                                        " -vf \"drawtext=fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf:timecode='" +
                                        v.start + "':rate=" + rate + ":fontsize=28:" + v.look + ":x=200:y=300," +
                                        v.labelFilters + ",setpts=N\" -frames:v 100 -c:v libx264 -pix_fmt yuv420p -threads 1");
    }
    // The label is drawn and disturbed on a layer of its own, then laid over an unbroken pattern,
    // so only the label slips. The renumbering must come before the overlay, which would otherwise
    // fill a missing layer frame by holding the label before it.
    const std::string layer = std::string("[1]drawtext=fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf:timecode='") +
                              v.start + "':rate=" + rate + ":fontsize=28:" + v.look + ":x=200:y=300," + v.labelFilters +
                              ",setpts=N[l];[0][l]overlay=shortest=1";
    // The layer is black at zero opacity and needs a format with alpha, or it would cover the
    // pattern. Both sources are endless, so the frame limit ends the video.
    return fixtureVideo(v.file, "-f lavfi -i testsrc2=s=640x360:r=" + rate + " -f lavfi -i \"color=c=black@0:s=640x360:r=" +
                                    rate + ",format=rgba\" -filter_complex \"" + layer +
                                    "\" -frames:v 100 -c:v libx264 -pix_fmt yuv420p -threads 1");
}

}  // namespace kestrin::test::videos
