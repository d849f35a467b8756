// Songs: the game's own music, composed in code for the tracker module writer.
#include "tools/art/Songs.h"

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

namespace {

// Builds three pieces of music as TrackerSong data, with sampled instruments computed from sines
// and noise instead of loaded from disk. Each song function first makes its instruments, then
// appends patterns of 64 rows (four bars of 16) and fills in drums, bass and chords from step
// tables. The lead goes in afterwards from note text, which parse turns into MIDI numbers, and the
// play order and the closing fade finish the song. Each part has its own channel or channels,
// given as plain numbers in the helpers, so channels has to cover the highest one used. Instrument
// numbers count from 1 and follow the order of the instruments list.
const double pi = 3.14159265358979;
// Every song fades out over its last half pattern, so that the next track follows without a click.
const int fadeRows = 32;

// Equal temperament with A4 = 69 = 440 Hz: twelve steps up double the result, so 81 gives 880 and
// 57 gives 220.
double midiFrequency(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A tone built from harmonics, so that its loop is seamless: the wave is tuned to hold exactly
// k cycles in a loop of L samples. It decays from bright to its final colour, then holds
// `sustain` of its level in the loop (a sustain of 0 plays once and fades out).
ModuleInstrument harmonicTone(const std::string& name, int baseNote,
                              const std::vector<double>& bright, const std::vector<double>& mellow,
                              double attack, double decay, double sustain) {
    // Samples per cycle, seldom a whole number, while a loop has to be a whole number of samples
    // long.
    double period = moduleSampleRate / midiFrequency(baseNote);
    int cycles = 1;
    double bestError = 1;
    for (int k = 1; k <= 64; k++) {
        double error = std::fabs(k * period - std::round(k * period));
        // Looks for the smallest number of cycles whose length lies closest to whole samples. With
        // a period of 100.25, one cycle is off by 0.25 and four cycles by 0, giving cycles = 4 and
        // loop = 401. The 1e-9 margin keeps rounding noise from replacing a short loop with an
        // equally good longer one.
        if (error < bestError - 1e-9) {
            bestError = error;
            cycles = k;
        }
    }
    int loop = static_cast<int>(std::lround(cycles * period));
    // The attack and decay are rounded up to whole loops. The phase is then a whole number of
    // cycles both at body and at body + loop, so the wave joins itself when the loop jumps back.
    int loops = static_cast<int>(std::ceil((attack + decay) * moduleSampleRate / loop));
    int body = loops * loop;
    int total =
        sustain > 0 ? body + loop : static_cast<int>((attack + decay * 2.5) * moduleSampleRate);
    ModuleInstrument ins;
    ins.name = name;
    ins.baseNote = baseNote;
    ins.wave.resize(total);
    for (int i = 0; i < total; i++) {
        // Time stands still from body onwards, which freezes colour and level inside the loop. If
        // they went on changing, the end of the loop would no longer match its start and each pass
        // would click.
        double t = double(std::min(i, body)) / moduleSampleRate;
        double phase = double(i) * cycles / loop;
        double colour = std::min(1.0, t / std::max(1e-3, decay));  // 0 bright .. 1 mellow
        double level;
        // Three shapes: a straight rise during the attack, then a fall towards sustain, or for
        // sustain 0 a fall towards silence. The last one takes its time from i, not t, because t
        // stops at body while this sound has to go on fading; at its end the level is about
        // exp(-7.5), or 0.0006.
        if (t < attack)
            level = t / attack;
        else if (sustain > 0)
            level = sustain + (1 - sustain) * std::exp(-4 * (t - attack) / decay);
        else
            level = std::exp(-3 * (double(i) / moduleSampleRate - attack) / decay);
        double v = 0;
        // Harmonic h + 1 slides from its bright to its mellow strength as colour goes from 0 to 1.
        // mellow is read with bright's index, so it needs at least as many entries.
        for (size_t h = 0; h < bright.size(); h++) {
            double a = bright[h] + (mellow[h] - bright[h]) * colour;
            v += a * std::sin(2 * pi * (h + 1) * phase);
        }
        ins.wave[i] = static_cast<float>(v * level);
    }
    // The summed harmonics can go well beyond 1, so the level is set once the whole wave is known.
    normalise(ins.wave, 0.9f);
    if (sustain > 0) {
        ins.loopStart = body;
        ins.loopLength = loop;
    }
    return ins;
}

// Strength of harmonic h is 1 / h^power, stored at index h - 1; power 2 gives 1, 0.25, 0.11 and so
// on. A larger power dulls the tone, which is why the mellow sets use a larger one than the bright
// sets. With oddOnly the even harmonics stay in the list as zeros, so the positions still match.
std::vector<double> harmonics(int count, double power, bool oddOnly) {
    std::vector<double> a(count, 0.0);
    for (int h = 1; h <= count; h++)
        if (!oddOnly || h % 2 == 1) a[h - 1] = 1.0 / std::pow(h, power);
    return a;
}

// A sine that drops from 174 Hz towards 44 Hz while it dies away.
ModuleInstrument kick() {
    ModuleInstrument ins;
    ins.name = "kick";
    double phase = 0;
    for (int i = 0; i < moduleSampleRate * 0.32; i++) {
        double t = double(i) / moduleSampleRate;
        // The phase is summed sample by sample because the pitch keeps changing; multiplying the
        // current frequency by t would bend the glide.
        phase += (130 * std::exp(-t * 25) + 44) / moduleSampleRate;
        // The last factor rises from 0 to 1 in 1.25 ms, so the drum starts without a click.
        ins.wave.push_back(static_cast<float>(std::sin(2 * pi * phase) * std::exp(-t * 9) *
                                              std::min(1.0, t * 800)));
    }
    normalise(ins.wave, 0.95f);
    return ins;
}

// Filtered noise for the rattle plus a 185 Hz sine for the drum's body, which dies away faster
// than the noise.
ModuleInstrument snare() {
    ModuleInstrument ins;
    ins.name = "snare";
    NoiseSource noise(7);
    Wave tone;
    double phase = 0;
    for (int i = 0; i < moduleSampleRate * 0.22; i++) {
        double t = double(i) / moduleSampleRate;
        phase += 185.0 / moduleSampleRate;
        ins.wave.push_back(static_cast<float>(noise.next() * std::exp(-t * 16)));
        tone.push_back(static_cast<float>(std::sin(2 * pi * phase) * std::exp(-t * 30)));
    }
    // The tone is still in its own buffer here. Mixed in earlier, its 185 Hz would be cut by the
    // 400 Hz high pass along with the low end of the noise.
    lowPass(ins.wave, 7000, moduleSampleRate);
    highPass(ins.wave, 400, moduleSampleRate);
    for (size_t i = 0; i < tone.size(); i++) ins.wave[i] = ins.wave[i] * 0.8f + tone[i] * 0.6f;
    normalise(ins.wave, 0.9f);
    return ins;
}

ModuleInstrument hat() {
    ModuleInstrument ins;
    ins.name = "hat";
    NoiseSource noise(13);
    for (int i = 0; i < moduleSampleRate * 0.06; i++) {
        double t = double(i) / moduleSampleRate;
        ins.wave.push_back(static_cast<float>(noise.next() * std::exp(-t * 70)));
    }
    highPass(ins.wave, 5000, moduleSampleRate);
    normalise(ins.wave, 0.7f);
    return ins;
}

// Notes of one bar or more written as text: "A4 . C#5 - Bb3", one word per row; "." holds the
// note before, "-" releases it.
struct Line {
    std::vector<int> notes;  // -1 hold, -2 release, else MIDI
};

// Splits the text at white space, one entry per row. A note name is a capital A to G, an optional
// # or b, and the octave; the letter indexes the table unchecked, so other text must not be passed
// in.
Line parse(const char* text) {
    static const int semitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    Line line;
    std::istringstream words(text);
    std::string w;
    while (words >> w) {
        if (w == ".") {
            line.notes.push_back(-1);
        } else if (w == "-") {
            line.notes.push_back(-2);
        } else {
            int note = semitone[w[0] - 'A'];
            size_t i = 1;
            if (w[i] == '#')
                note++, i++;
            else if (w[i] == 'b')
                note--, i++;
            // Octave -1 starts at MIDI 0, hence the + 1. A4 gives 9 + 12 * 5 = 69, C#5 gives 1 +
            // 72 = 73 and Bb3 gives 10 + 48 = 58.
            note += 12 * (std::atoi(w.c_str() + i) + 1);
            line.notes.push_back(note);
        }
    }
    return line;
}

// Writes note text down one channel from firstRow, dropping whatever would pass row 63. A hold
// leaves its cell untouched, so anything already there stays. transpose counts semitones, and the
// pattern must have been added before.
void place(TrackerSong& song, int pattern, int channel, int firstRow, const char* text,
           int instrument, int volume = -1, int transpose = 0) {
    Line line = parse(text);
    for (size_t r = 0; r < line.notes.size() && firstRow + static_cast<int>(r) < 64; r++) {
        ModuleCell& c = song.cell(pattern, firstRow + static_cast<int>(r), channel);
        if (line.notes[r] == -2) {
            c.release = true;
        } else if (line.notes[r] >= 0) {
            c.note = line.notes[r] + transpose;
            c.instrument = instrument;
            c.volume = volume;
        }
    }
}

// Meadow Run fills in the arpeggio fields and leaves pad at zero; the other two songs do the
// reverse. For A minor, arpBase 57 with arpParam 0x37 gives 57, 57 + 3 and 57 + 7, that is A3, C4
// and E4; 0x47 makes a major chord.
struct Chord {
    int root;      // bass note
    int arpBase;   // lowest chord note
    int arpParam;  // the two steps above it, as the arpeggio effect wants them
    int pad[3];    // held chord notes
};

// --- Meadow Run ------------------------------------------------------------------------------

enum { mKick = 1, mSnare, mHat, mBass, mArp, mLead };

// The whole kit shares channel 0, so a row holds one hit, chosen in the order kick, snare, hat. In
// a full bar the kick takes steps 0, 6 and 10 and the snare 4 and 12, which leaves 2, 8 and 14 to
// the hat.
void meadowDrums(TrackerSong& s, int p, int bar, bool full) {
    // Kick and snare on the beats, hats on the off-beats; the intro keeps only kick and hats.
    const char* kicks = full ? "x.....x...x....." : "x.......x.......";
    for (int i = 0; i < 16; i++) {
        ModuleCell& c = s.cell(p, bar * 16 + i, 0);
        if (kicks[i] == 'x') {
            c.note = 60;
            c.instrument = mKick;
        } else if (full && (i == 4 || i == 12)) {
            c.note = 60;
            c.instrument = mSnare;
        } else if (i % 2 == 0) {
            c.note = 60;
            c.instrument = mHat;
            c.volume = i % 4 == 2 ? 40 : 28;
        }
    }
}

// Eight eighth notes given as semitones above the root: mostly the root, with its octave (12) and
// fifth (7). When not busy the odd ones drop out, leaving root, octave, root, octave on the four
// beats.
void meadowBass(TrackerSong& s, int p, int bar, int root, bool busy) {
    int steps[] = {0, 0, 12, 0, 0, 0, 12, 7};
    for (int i = 0; i < 8; i++) {
        if (!busy && i % 2) continue;
        ModuleCell& c = s.cell(p, bar * 16 + 2 * i, 1);
        c.note = root + steps[i];
        c.instrument = mBass;
        c.volume = i == 0 ? 64 : 52;
    }
}

// The chord as a fast arpeggio, struck twice a bar; the effect runs on every row.
void meadowArp(TrackerSong& s, int p, int bar, const Chord& chord) {
    for (int i = 0; i < 16; i++) {
        ModuleCell& c = s.cell(p, bar * 16 + i, 2);
        if (i % 8 == 0) {
            c.note = chord.arpBase;
            c.instrument = mArp;
        }
        // Effect 0 with a parameter other than zero is the tracker arpeggio. It acts on the row it
        // stands in, so rows without a new note need it as well or the chord would fall back to
        // its lowest note.
        c.effect = 0;
        c.param = chord.arpParam;
    }
}

}  // namespace

TrackerSong meadowRun() {
    TrackerSong s;
    s.name = "Meadow Run";
    s.channels = 4;
    s.speed = 6;
    s.bpm = 125;
    // The order must match the enum above: mKick = 1 is the first entry, which is why the volume
    // settings below subtract 1.
    s.instruments = {kick(),
                     snare(),
                     hat(),
                     harmonicTone("bass", 48, harmonics(12, 1.0, false), harmonics(12, 2.2, false),
                                  0.004, 0.35, 0.45),
                     harmonicTone("pluck", 60, harmonics(10, 1.0, true), harmonics(10, 2.5, true),
                                  0.003, 0.3, 0.0),
                     harmonicTone("lead", 72, harmonics(8, 1.2, false), harmonics(8, 1.8, false),
                                  0.01, 0.25, 0.6)};
    s.instruments[mArp - 1].volume = 34;
    s.instruments[mHat - 1].volume = 40;
    s.instruments[mLead - 1].volume = 44;
    s.instruments[mBass - 1].volume = 56;
    const Chord am = {45, 57, 0x37, {}}, f = {41, 53, 0x47, {}}, c = {48, 60, 0x47, {}},
                g = {43, 55, 0x47, {}};
    const Chord em = {40, 52, 0x37, {}};
    const Chord partA[4] = {am, f, c, g};
    const Chord partB[4] = {f, g, em, am};
    // One word per row, 64 in total, with 32 in each string. The blank at the end of the first
    // string matters: the two literals are joined, and without it the last \".\" and \"E4\" would
    // become one word.
    const char* melody1 =
        "A4 . . . C5 . E5 . D5 . C5 . A4 . . . F4 . . . A4 . C5 . A4 . . . G4 . F4 . "
        "E4 . . . G4 . C5 . E5 . D5 . C5 . . . D5 . . . B4 . G4 . B4 . D5 . . . - .";
    const char* melody2 =
        "E5 . . . D5 . C5 . B4 . C5 . A4 . . . C5 . . . A4 . F4 . A4 . C5 . F5 . E5 . "
        "E5 . . . D5 . C5 . G4 . . . C5 . D5 . B4 . . . . . . . - . G4 . A4 . B4 .";
    const char* melody3 =
        "A4 . C5 . F5 . . . E5 . D5 . C5 . . . B4 . D5 . G5 . . . F5 . E5 . D5 . . . "
        "G5 . . . E5 . . . B4 . . . E5 . G5 . A5 . . . . . . . E5 . . . C5 . . .";
    const char* melody4 =
        "F5 . E5 . F5 . A5 . G5 . F5 . E5 . C5 . D5 . . . G4 . B4 . D5 . G5 . F5 . D5 . "
        "E5 . . . B4 . . . G4 . B4 . E5 . . . C5 . . . B4 . . . A4 . . . . . - .";
    // 0 intro, 1 groove, 2-3 theme, 4-5 second part, 6 breakdown, 7 theme with a fill.
    for (int p = 0; p < 8; p++) {
        s.addPattern();
        const Chord* chords = (p == 4 || p == 5) ? partB : partA;
        for (int bar = 0; bar < 4; bar++) {
            // Pattern 0 starts with two light bars and brings in the full kit for bars 2 and 3.
            // Pattern 6 has no drums and the thinner bass, but keeps the arpeggio.
            if (p != 6) meadowDrums(s, p, bar, p != 0 || bar >= 2);
            meadowBass(s, p, bar, chords[bar].root, p != 6);
            if (p != 0) meadowArp(s, p, bar, chords[bar]);
        }
    }
    place(s, 2, 3, 0, melody1, mLead);
    place(s, 3, 3, 0, melody2, mLead);
    place(s, 4, 3, 0, melody3, mLead);
    place(s, 5, 3, 0, melody4, mLead);
    // The first theme again an octave lower and softer, so its opening A4 (69) sounds as 57.
    place(s, 6, 3, 0, melody1, mLead, 36, -12);
    place(s, 7, 3, 0, melody2, mLead);
    // A snare roll leads back into the theme.
    for (int i = 48; i < 64; i += (i < 56 ? 2 : 1)) {
        // The hits fall on rows 48, 50, 52 and 54, then on each row from 56 to 63, while the
        // volume climbs from 30 to 60. They cover every even row of the bar and so replace all the
        // drums placed there by the loop above.
        ModuleCell& cell = s.cell(7, i, 0);
        cell.note = 60;
        cell.instrument = mSnare;
        cell.volume = 30 + (i - 48) * 2;
    }
    s.order = {0, 1, 2, 3, 4, 5, 2, 3, 6, 1, 4, 5, 2, 7};
    s.fadeOutEnd(fadeRows);
    return s;
}

namespace {

// --- Night Circuit ---------------------------------------------------------------------------

enum { nKick = 1, nSnare, nHat, nBass, nPad, nLead };

// Unlike in Meadow Run, the hats have a channel of their own, so they do not cut off a kick or
// snare. Without kicks just the hats are left.
void nightDrums(TrackerSong& s, int p, int bar, bool kicks) {
    for (int i = 0; i < 16; i++) {
        int row = bar * 16 + i;
        if (kicks && (i == 0 || i == 8 || i == 10)) {
            // The values are note, release flag, instrument and volume, then effect and parameter,
            // both zero for no effect. Assigning a whole cell replaces whatever it held.
            s.cell(p, row, 0) = ModuleCell{60, false, nKick, 64, 0, 0};
        } else if (kicks && (i == 4 || i == 12)) {
            s.cell(p, row, 0) = ModuleCell{60, false, nSnare, 56, 0, 0};
        }
        if (i % 2 == 0) s.cell(p, row, 1) = ModuleCell{60, false, nHat, i % 4 == 2 ? 34 : 22, 0, 0};
    }
}

// rows and steps are read in pairs and must stay equally long. Over root 38 this plays 38 on rows
// 0, 3 and 6, 50 on row 8, 38 on row 10 and 45 on row 14, the first one accented.
void nightBass(TrackerSong& s, int p, int bar, int root) {
    const int rows[] = {0, 3, 6, 8, 10, 14};
    const int steps[] = {0, 0, 0, 12, 0, 7};
    for (int i = 0; i < 6; i++)
        s.cell(p, bar * 16 + rows[i], 2) =
            ModuleCell{root + steps[i], false, nBass, i ? 48 : 60, 0, 0};
}

// A channel plays one note at a time, so the three chord notes are spread over channels 3 to 5.
// They are struck once, on the first row of the bar.
void nightPad(TrackerSong& s, int p, int bar, const Chord& chord, int volume) {
    for (int v = 0; v < 3; v++) {
        s.cell(p, bar * 16, 3 + v) = ModuleCell{chord.pad[v], false, nPad, volume, 0, 0};
    }
}

// The lead, and its echo three rows later and much softer on the last channel.
void nightLead(TrackerSong& s, int p, const char* text, int volume) {
    place(s, p, 6, 0, text, nLead, volume);
    Line line = parse(text);
    // An echo that would land beyond row 63 is dropped, not carried into the next pattern: the E5
    // on row 62 of theme1 has none.
    for (size_t r = 0; r + 3 < 64 && r < line.notes.size(); r++) {
        // Holds and releases are not copied, so an echo rings on until the next echoed note, even
        // where the lead itself is released.
        if (line.notes[r] < 0) continue;
        s.cell(p, static_cast<int>(r) + 3, 7) =
            ModuleCell{line.notes[r], false, nLead, volume / 3, 0, 0};
    }
}

}  // namespace

TrackerSong nightCircuit() {
    TrackerSong s;
    s.name = "Night Circuit";
    s.channels = 8;
    s.speed = 6;
    s.bpm = 110;
    ModuleInstrument pad =
        harmonicTone("pad", 60, harmonics(9, 1.6, false), harmonics(9, 2.6, false), 0.02, 0.6, 0.7);
    // Pairs of time in ticks and level up to 64. The pad swells for 24 ticks, four rows at speed
    // 6, and then eases back to 52. The envelopes have to be set before the instruments list below
    // copies pad and lead.
    pad.envelope = {{0, 0}, {24, 64}, {60, 52}, {140, 0}};
    pad.sustainPoint = 2;
    pad.fadeout = 600;
    ModuleInstrument lead = harmonicTone("lead", 72, harmonics(10, 1.0, true),
                                         harmonics(10, 1.7, false), 0.006, 0.3, 0.55);
    lead.envelope = {{0, 64}, {8, 56}, {40, 44}, {80, 0}};
    lead.sustainPoint = 2;
    lead.fadeout = 1200;
    s.instruments = {kick(),
                     snare(),
                     hat(),
                     harmonicTone("bass", 48, harmonics(12, 1.0, false), harmonics(12, 2.4, false),
                                  0.004, 0.25, 0.5),
                     pad,
                     lead};
    s.instruments[nPad - 1].volume = 30;
    s.instruments[nLead - 1].volume = 46;
    s.instruments[nBass - 1].volume = 58;
    // The chords are inverted so that the voices move in small steps: from dm to bb just the top
    // note moves, 69 to 70.
    const Chord dm = {38, 0, 0, {62, 65, 69}}, bb = {34, 0, 0, {62, 65, 70}},
                f = {41, 0, 0, {60, 65, 69}}, c = {36, 0, 0, {60, 64, 67}},
                gm = {43, 0, 0, {62, 67, 70}}, a = {33, 0, 0, {61, 64, 69}};
    const Chord partA[4] = {dm, bb, f, c};
    // The second part ends on A major, whose C# pulls back to the D minor that opens partA.
    const Chord partB[4] = {gm, dm, bb, a};
    const char* theme1 =
        "D5 . . . F5 . . . A5 . G5 . F5 . E5 . D5 . . . . . . . F5 . . . D5 . C5 . "
        "C5 . . . A4 . . . C5 . F5 . A5 . G5 . E5 . . . . . . . - . . . C5 . E5 .";
    const char* theme2 =
        "F5 . . . E5 . D5 . A4 . . . D5 . F5 . G5 . . . F5 . D5 . Bb4 . . . D5 . F5 . "
        "A5 . . . G5 . F5 . C5 . . . F5 . A5 . G5 . . . . . . . E5 . . . - . . .";
    const char* bridge1 =
        "G5 . . . Bb5 . . . A5 . G5 . F5 . D5 . F5 . . . . . . . A4 . D5 . F5 . A5 . "
        "Bb5 . . . A5 . G5 . F5 . . . D5 . F5 . E5 . . . C#5 . . . A4 . . . C#5 . E5 .";
    const char* bridge2 =
        "D6 . . . . . . . . . . . Bb5 . . . A5 . . . . . . . F5 . . . . . . . "
        "F5 . . . . . . . D5 . . . . . . . E5 . . . . . . . . . . . - . . .";
    // 0 intro, 1 groove, 2-3 theme, 4-5 bridge, 6 breakdown.
    for (int p = 0; p < 7; p++) {
        s.addPattern();
        const Chord* chords = (p == 4 || p == 5) ? partB : partA;
        for (int bar = 0; bar < 4; bar++) {
            // Patterns 0 and 6 keep the hats but lose kick and snare, and the pad is louder there.
            // The bass is missing from pattern 0 alone.
            nightDrums(s, p, bar, p != 0 && p != 6);
            if (p != 0) nightBass(s, p, bar, chords[bar].root);
            nightPad(s, p, bar, chords[bar], p == 0 || p == 6 ? 48 : 36);
        }
    }
    nightLead(s, 2, theme1, 52);
    nightLead(s, 3, theme2, 52);
    nightLead(s, 4, bridge1, 50);
    nightLead(s, 5, bridge2, 44);
    nightLead(s, 6, theme1, 36);
    // Ends on the groove, which has no lead, so the fade does not cut into a melody.
    s.order = {0, 1, 2, 3, 4, 5, 2, 3, 6, 4, 5, 2, 3, 1};
    s.fadeOutEnd(fadeRows);
    return s;
}

namespace {

// --- Glacier Drift ---------------------------------------------------------------------------

enum { gKick = 1, gSnare, gHat, gBass, gPluck, gLead };

// One snare a bar, on step 8, gives a slower feel than the two in the other songs. Kick and hat
// meet on step 10, which works because they sit on different channels.
void glacierDrums(TrackerSong& s, int p, int bar, bool full) {
    for (int i = 0; i < 16; i++) {
        int row = bar * 16 + i;
        if (full && (i == 0 || i == 10)) s.cell(p, row, 0) = ModuleCell{60, false, gKick, 60, 0, 0};
        if (full && i == 8) s.cell(p, row, 0) = ModuleCell{60, false, gSnare, 44, 0, 0};
        if (i % 4 == 2) s.cell(p, row, 1) = ModuleCell{60, false, gHat, 26, 0, 0};
    }
}

// The chord broken into eighth notes, up and back down.
void glacierArp(TrackerSong& s, int p, int bar, const Chord& chord, int volume) {
    const int order[8] = {0, 1, 2, 3, 2, 1, 0, 1};
    for (int i = 0; i < 8; i++) {
        int k = order[i];
        // Index 3 stands for the lowest chord note an octave up, since pad holds three notes. E
        // minor {64, 67, 71} becomes 64, 67, 71, 76, 71, 67, 64, 67.
        int note = k == 3 ? chord.pad[0] + 12 : chord.pad[k];
        s.cell(p, bar * 16 + 2 * i, 3) = ModuleCell{note, false, gPluck, volume, 0, 0};
    }
}

// Root, octave, root, fifth on steps 0, 6, 10 and 14; over root 40 that is 40, 52, 40, 47.
void glacierBass(TrackerSong& s, int p, int bar, int root) {
    s.cell(p, bar * 16, 2) = ModuleCell{root, false, gBass, 60, 0, 0};
    s.cell(p, bar * 16 + 6, 2) = ModuleCell{root + 12, false, gBass, 44, 0, 0};
    s.cell(p, bar * 16 + 10, 2) = ModuleCell{root, false, gBass, 52, 0, 0};
    s.cell(p, bar * 16 + 14, 2) = ModuleCell{root + 7, false, gBass, 44, 0, 0};
}

// The lead and its echo four rows later on the last channel.
void glacierLead(TrackerSong& s, int p, const char* text, int volume) {
    place(s, p, 4, 0, text, gLead, volume);
    Line line = parse(text);
    // Notes from row 60 on get no echo, such as the A4 that ends theme1. The echo has a third of
    // the lead's volume in whole numbers, so 52 becomes 17.
    for (size_t r = 0; r + 4 < 64 && r < line.notes.size(); r++) {
        if (line.notes[r] >= 0)
            s.cell(p, static_cast<int>(r) + 4, 5) =
                ModuleCell{line.notes[r], false, gLead, volume / 3, 0, 0};
    }
}

}  // namespace

TrackerSong glacierDrift() {
    TrackerSong s;
    s.name = "Glacier Drift";
    s.channels = 6;
    s.speed = 6;
    s.bpm = 96;
    // Same order as the enum above. The pluck has sustain 0 and dies away without a loop, while
    // the flute's slow 0.04 s attack and high sustain suit long notes.
    s.instruments = {kick(),
                     snare(),
                     hat(),
                     harmonicTone("bass", 48, harmonics(10, 1.2, false), harmonics(10, 2.6, false),
                                  0.005, 0.3, 0.5),
                     harmonicTone("pluck", 60, harmonics(8, 1.3, false), harmonics(8, 3.0, false),
                                  0.002, 0.35, 0.0),
                     harmonicTone("flute", 72, harmonics(6, 2.2, false), harmonics(6, 3.0, false),
                                  0.04, 0.4, 0.75)};
    s.instruments[gPluck - 1].volume = 36;
    s.instruments[gLead - 1].volume = 46;
    s.instruments[gBass - 1].volume = 56;
    s.instruments[gHat - 1].volume = 36;
    const Chord em = {40, 0, 0, {64, 67, 71}}, c = {36, 0, 0, {60, 64, 67}},
                g = {43, 0, 0, {62, 67, 71}}, d = {38, 0, 0, {62, 66, 69}},
                am = {45, 0, 0, {60, 64, 69}}, b = {35, 0, 0, {63, 66, 71}};
    const Chord partA[4] = {em, c, g, d};
    // Ends on B major, whose D# leads back to the E minor at the start of partA.
    const Chord partB[4] = {am, em, c, b};
    const char* theme1 =
        "B4 . . . G4 . . . E5 . . . D5 . B4 . C5 . . . . . G4 . E4 . . . G4 . C5 . "
        "D5 . . . B4 . . . G4 . A4 . B4 . D5 . F#5 . . . . . . . E5 . D5 . A4 . . .";
    const char* theme2 =
        "E5 . . . F#5 . G5 . F#5 . E5 . B4 . . . C5 . E5 . G5 . . . E5 . . . C5 . . . "
        "B4 . D5 . G5 . . . F#5 . E5 . D5 . . . A4 . . . . . . . F#4 . . . - . . .";
    const char* bridge1 =
        "A4 . C5 . E5 . . . A5 . . . G5 . E5 . G5 . . . . . . . B4 . . . E5 . G5 . "
        "E5 . . . G5 . . . C5 . E5 . G5 . . . F#5 . . . D#5 . . . B4 . . . D#5 . F#5 .";
    const char* bridge2 =
        "E5 . . . . . . . C5 . . . . . . . B4 . . . . . . . G4 . . . . . . . "
        "G4 . . . . . . . C5 . . . . . . . B4 . . . . . . . D#5 . . . - . . .";
    // 0 intro, 1 groove, 2-3 theme, 4-5 bridge, 6 breakdown.
    for (int p = 0; p < 7; p++) {
        s.addPattern();
        const Chord* chords = (p == 4 || p == 5) ? partB : partA;
        for (int bar = 0; bar < 4; bar++) {
            glacierDrums(s, p, bar, p != 0 && p != 6);
            if (p != 0) glacierBass(s, p, bar, chords[bar].root);
            // The broken chords run through all seven patterns and are louder in 0 and 6, where
            // kick and snare are silent.
            glacierArp(s, p, bar, chords[bar], p == 0 || p == 6 ? 56 : 34);
        }
    }
    glacierLead(s, 2, theme1, 54);
    glacierLead(s, 3, theme2, 54);
    glacierLead(s, 4, bridge1, 52);
    glacierLead(s, 5, bridge2, 48);
    glacierLead(s, 6, theme1, 38);
    s.order = {0, 1, 2, 3, 4, 5, 2, 3, 6, 1, 4, 5, 2, 3};
    s.fadeOutEnd(fadeRows);
    return s;
}
