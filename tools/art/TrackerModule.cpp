// TrackerModule: a song of patterns and sampled instruments, written as a ProTracker MOD or as a
// FastTracker XM.
#include "tools/art/TrackerModule.h"

#include <algorithm>
#include <cmath>

// The grid is sized from channels at this moment, so channels must be set first. The returned
// reference is into the patterns vector, and a later call may reallocate that and leave the
// reference dangling.
ModulePattern& TrackerSong::addPattern() {
    patterns.emplace_back();
    patterns.back().cells.assign(static_cast<size_t>(64) * channels, ModuleCell());
    return patterns.back();
}

// Cells lie row by row, one per channel: with 4 channels, row 2 channel 3 is index 11. The indices
// are not checked, so the caller must stay inside the grid.
ModuleCell& TrackerSong::cell(int pattern, int row, int channel) {
    return patterns[pattern].cells[static_cast<size_t>(row) * channels + channel];
}

// A row lasts speed ticks of 2.5 / bpm seconds: at speed 6 and 125 bpm that is 0.12 s, so 64 rows
// take 7.68 s. A pattern counts once for each time the order lists it.
double TrackerSong::seconds() const {
    double rows = 0;
    for (int p : order) rows += patterns[p].rows;
    return rows * speed * 2.5 / bpm;
}

namespace {

// The volume a channel plays at after a cell: a new note starts at the cell's volume or its
// instrument's, a volume alone sets it, a release silences the channel.
int volumeAfter(const TrackerSong& song, const ModuleCell& c, int volume) {
    // The release is tested first, so it wins over a note or volume in the same cell.
    if (c.release) return 0;
    if (c.note >= 0 && c.instrument > 0 &&
        c.instrument <= static_cast<int>(song.instruments.size()))
        return c.volume >= 0 ? c.volume : song.instruments[c.instrument - 1].volume;
    return c.volume >= 0 ? c.volume : volume;
}

}  // namespace

// Fades a copy of the last pattern, so other entries of the order that play the same pattern keep
// their volume. Call it when the notes are complete and before writing the song; it adds one
// pattern, which counts towards the writers' limits.
void TrackerSong::fadeOutEnd(int fadeRows) {
    if (order.empty() || channels < 1) return;
    // The volume of every channel where the last entry begins.
    std::vector<int> volume(static_cast<size_t>(channels), 0);
    // Plays through all entries but the last, because a note struck there may still sound when the
    // fade begins and its level is not found in the last pattern.
    for (size_t i = 0; i + 1 < order.size(); i++) {
        const ModulePattern& p = patterns[order[i]];
        for (int row = 0; row < p.rows; row++)
            for (int ch = 0; ch < channels; ch++)
                volume[ch] = volumeAfter(*this, p.cells[static_cast<size_t>(row) * channels + ch],
                                         volume[ch]);
    }
    patterns.push_back(patterns[order.back()]);
    order.back() = static_cast<int>(patterns.size()) - 1;
    // Taken after the push_back, which may move the patterns.
    ModulePattern& last = patterns.back();
    const int silentRow = last.rows - 2;
    // With 64 rows and fadeRows 16, silentRow is 62 and firstRow 48: the gain is 14/15 at row 48,
    // 1/15 at row 61 and 0 in rows 62 and 63, so the fade covers 16 rows.
    const int firstRow = std::max(0, silentRow - fadeRows + 2);
    for (int row = 0; row < last.rows; row++) {
        // Full volume before the fade, falling in equal steps to none from silentRow on.
        double gain =
            std::clamp(double(silentRow - row) / std::max(1, silentRow - firstRow + 1), 0.0, 1.0);
        for (int ch = 0; ch < channels; ch++) {
            ModuleCell& c = last.cells[static_cast<size_t>(row) * channels + ch];
            // Read before the cell is overwritten, so volume holds the unfaded level and the gain
            // is applied once instead of piling up from row to row.
            volume[ch] = volumeAfter(*this, c, volume[ch]);
            if (row < firstRow || c.release) continue;
            // writeMod puts a volume into the cell's one effect slot and does so just when that
            // slot is empty, so an effect left here would suppress the fade. Effects in the faded
            // rows are given up for it.
            c.effect = 0;
            c.param = 0;
            c.volume = static_cast<int>(std::lround(volume[ch] * gain));
        }
    }
}

namespace {

void putBE16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void putLE16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void putLE32(std::vector<uint8_t>& out, uint32_t v) {
    putLE16(out, static_cast<int>(v & 0xFFFF));
    putLE16(out, static_cast<int>(v >> 16));
}

// Fills a fixed-width field: shorter text is padded with zeros, longer text is cut, and text that
// fills the field gets no terminator.
void putText(std::vector<uint8_t>& out, const std::string& text, size_t size) {
    for (size_t i = 0; i < size; i++)
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

// The three octaves of ProTracker periods (finetune 0). Players map a period to a note by this
// table, so only its exact values keep the tuning; C-3 (214) plays a sample at twice 8363 Hz,
// which is the rate the instruments are made at.
const int periodTable[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                             428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                             214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// The base note lands on index 24, period 214. Notes outside the table are moved by whole octaves,
// keeping their pitch class: 15 semitones above the base is index 39, folded to 27, period 180.
int modPeriod(int note, int baseNote) {
    int index = note - baseNote + 24;
    while (index < 0) index += 12;
    while (index > 35) index -= 12;
    return periodTable[index];
}

}  // namespace

// Writes title, 31 sample headers, order table, patterns and sample data, in that order. The bytes
// are gathered in m and handed to out at the very end, so a failure leaves out untouched. Order
// entries must name existing patterns.
bool writeMod(const TrackerSong& song, std::vector<uint8_t>* out, std::string* error) {
    if (song.channels != 4 || song.instruments.size() > 31 || song.order.empty() ||
        song.order.size() > 128 || song.patterns.size() > 64) {
        *error = "song does not fit a 4-channel module";
        return false;
    }
    std::vector<uint8_t> m;
    putText(m, song.name, 20);
    std::vector<std::vector<int8_t>> samples;
    // The format has exactly 31 header slots, so unused ones are written as empty samples. They
    // add nothing to samples, which therefore holds data for the real instruments alone.
    for (size_t i = 0; i < 31; i++) {
        if (i >= song.instruments.size()) {
            putText(m, "", 22);
            putBE16(m, 0);
            m.push_back(0);
            m.push_back(0);
            putBE16(m, 0);
            putBE16(m, 1);
            continue;
        }
        const ModuleInstrument& ins = song.instruments[i];
        // Lengths are counted in words, so everything is rounded to an even number of samples;
        // a one-shot sample starts with a silent word, as the format expects.
        std::vector<int8_t> data;
        if (ins.loopLength == 0) data = {0, 0};
        for (float s : ins.wave)
            data.push_back(static_cast<int8_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 127)));
        if (data.size() % 2) data.push_back(0);
        // The length field is 16 bits of words, and 65535 words are 131070 samples.
        if (data.size() > 131070) {
            *error = "sample " + ins.name + " is too long";
            return false;
        }
        putText(m, ins.name, 22);
        putBE16(m, static_cast<int>(data.size() / 2));
        m.push_back(0);
        m.push_back(static_cast<uint8_t>(std::clamp(ins.volume, 0, 64)));
        if (ins.loopLength > 0) {
            // Loop points are in words too, hence the halving; the length is cut so that the loop
            // ends within the data.
            putBE16(m, ins.loopStart / 2);
            putBE16(
                m,
                std::min<int>(ins.loopLength, static_cast<int>(data.size()) - ins.loopStart) / 2);
        } else {
            // A repeat of one word at position 0 means no loop. A player that does repeat that
            // word stays on the silent word put in front above.
            putBE16(m, 0);
            putBE16(m, 1);
        }
        samples.push_back(data);
    }
    m.push_back(static_cast<uint8_t>(song.order.size()));
    m.push_back(127);
    // The header has no pattern count: players take it from the largest entry in the order table.
    // So patterns 0 to highest must all be written, even those not played, and later ones are left
    // out.
    int highest = 0;
    for (size_t i = 0; i < 128; i++) {
        int p = i < song.order.size() ? song.order[i] : 0;
        highest = std::max(highest, p);
        m.push_back(static_cast<uint8_t>(p));
    }
    m.insert(m.end(), {'M', '.', 'K', '.'});
    for (int p = 0; p <= highest; p++) {
        for (int row = 0; row < 64; row++) {
            for (int ch = 0; ch < 4; ch++) {
                const ModuleCell& c = song.patterns[p].cells[static_cast<size_t>(row) * 4 + ch];
                int period = 0;
                int instrument = c.instrument;
                int effect = c.effect;
                int param = c.param;
                // Period 0 means no new note. The instrument has to exist, because its base note
                // is needed to find the period.
                if (c.note >= 0 && instrument > 0 &&
                    instrument <= static_cast<int>(song.instruments.size()))
                    period = modPeriod(c.note, song.instruments[instrument - 1].baseNote);
                // A cell has one effect slot for everything. A release takes it first, then the
                // cell's own effect, and a volume gets it if it is still free.
                if (c.release) {
                    effect = 0xC;  // a release is volume 0 in a module without envelopes
                    param = 0;
                } else if (c.volume >= 0 && effect == 0 && param == 0) {
                    effect = 0xC;
                    param = std::min(c.volume, 64);
                }
                // The instrument number is split over two bytes around the 12-bit period.
                // Instrument 17, period 856, effect C and param 32 become 13 58 1C 20 in hex.
                m.push_back(static_cast<uint8_t>((instrument & 0xF0) | (period >> 8)));
                m.push_back(static_cast<uint8_t>(period & 0xFF));
                m.push_back(static_cast<uint8_t>(((instrument & 0x0F) << 4) | (effect & 0x0F)));
                m.push_back(static_cast<uint8_t>(param));
            }
        }
    }
    for (const std::vector<int8_t>& data : samples)
        for (int8_t s : data) m.push_back(static_cast<uint8_t>(s));
    *out = std::move(m);
    return true;
}

namespace {

// The two sizes must match the bytes written: 263 runs from this field up to the sample header,
// and 40 is that sample header. Adding or removing a field means changing them.
void putXmInstrument(std::vector<uint8_t>& x, const ModuleInstrument& ins) {
    putLE32(x, 263);
    putText(x, ins.name, 22);
    x.push_back(0);
    putLE16(x, 1);
    putLE32(x, 40);
    for (int i = 0; i < 96; i++) x.push_back(0);  // every key plays sample 0
    // The table has 12 points whatever the envelope's length; the rest is zero, and the point
    // count written below tells how many are real.
    for (size_t i = 0; i < 12; i++) {
        int tick = i < ins.envelope.size() ? ins.envelope[i].first : 0;
        int level = i < ins.envelope.size() ? ins.envelope[i].second : 0;
        putLE16(x, tick);
        putLE16(x, level);
    }
    for (int i = 0; i < 48; i++) x.push_back(0);  // no panning envelope
    x.push_back(static_cast<uint8_t>(std::min<size_t>(ins.envelope.size(), 12)));
    x.push_back(0);
    // A negative sustainPoint means none. It is stored as 0, and the flag in volumeType decides
    // whether it counts.
    x.push_back(static_cast<uint8_t>(std::max(0, ins.sustainPoint)));
    x.push_back(0);
    x.push_back(0);
    x.push_back(0);
    x.push_back(0);
    x.push_back(0);
    // Bit 0 switches the envelope on and bit 1 its sustain point, so the result is 0, 1 or 3.
    int volumeType = ins.envelope.empty() ? 0 : 1 | (ins.sustainPoint >= 0 ? 2 : 0);
    x.push_back(static_cast<uint8_t>(volumeType));
    x.push_back(0);
    for (int i = 0; i < 4; i++) x.push_back(0);  // no auto-vibrato
    putLE16(x, ins.fadeout);
    for (int i = 0; i < 22; i++) x.push_back(0);
    // The one sample: 16-bit, its base note moved to C-4 with the relative note.
    uint32_t bytes = static_cast<uint32_t>(ins.wave.size() * 2);
    putLE32(x, bytes);
    // XM gives sample length and loop points in bytes, so each is twice the number of 16-bit
    // samples.
    putLE32(x, static_cast<uint32_t>(ins.loopLength > 0 ? ins.loopStart * 2 : 0));
    putLE32(x, static_cast<uint32_t>(ins.loopLength * 2));
    x.push_back(static_cast<uint8_t>(std::clamp(ins.volume, 0, 64)));
    x.push_back(0);
    x.push_back(static_cast<uint8_t>((ins.loopLength > 0 ? 1 : 0) | 0x10));
    x.push_back(128);
    // writeXm stores a note as its MIDI number minus 11. For the base note, adding this gives 61
    // whatever the base, which is C-5 and plays at 16726 Hz, twice 8363. Base note 60 has relative
    // note 12: 49 + 12 = 61.
    x.push_back(static_cast<uint8_t>(static_cast<int8_t>(72 - ins.baseNote)));
    x.push_back(0);
    putText(x, ins.name, 22);
    int previous = 0;
    for (float s : ins.wave) {
        int v = static_cast<int>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767));
        // The mask lets a large step wrap: from -20000 to 20000 is 40000, stored as 9C40 in hex.
        // The reader adds modulo 65536 and arrives at 20000 again.
        putLE16(x, (v - previous) & 0xFFFF);  // samples are stored as differences
        previous = v;
    }
}

}  // namespace

// As in writeMod, out is set on success alone. Patterns come before instruments, and each
// instrument is followed directly by its sample.
bool writeXm(const TrackerSong& song, std::vector<uint8_t>* out, std::string* error) {
    if (song.channels < 1 || song.channels > 32 || song.order.empty() || song.order.size() > 256 ||
        song.instruments.size() > 128) {
        *error = "song does not fit an extended module";
        return false;
    }
    std::vector<uint8_t> x;
    putText(x, "Extended Module: ", 17);
    putText(x, song.name, 20);
    x.push_back(0x1A);
    putText(x, "tavrin-datagen", 20);
    putLE16(x, 0x0104);
    // The header size counts from this field: 4 bytes for itself, 16 for the eight words below and
    // 256 for the order table.
    putLE32(x, 276);
    putLE16(x, static_cast<int>(song.order.size()));
    putLE16(x, 0);
    putLE16(x, song.channels);
    putLE16(x, static_cast<int>(song.patterns.size()));
    putLE16(x, static_cast<int>(song.instruments.size()));
    putLE16(x, 1);  // linear frequencies
    putLE16(x, song.speed);
    putLE16(x, song.bpm);
    for (size_t i = 0; i < 256; i++)
        x.push_back(static_cast<uint8_t>(i < song.order.size() ? song.order[i] : 0));
    for (const ModulePattern& p : song.patterns) {
        std::vector<uint8_t> data;
        for (const ModuleCell& c : p.cells) {
            int note = 0;
            // 97 is key off, which lets the instrument's envelope and fadeout finish the note,
            // where writeMod has to cut the volume to 0.
            if (c.release)
                note = 97;
            else if (c.note >= 0)
                note = std::clamp(c.note - 11, 1, 96);  // MIDI 60 is C-4
            // Cells are stored unpacked, five bytes each. A packed cell is marked by the top bit
            // of its first byte, and the note, at most 97, never sets it.
            data.push_back(static_cast<uint8_t>(note));
            data.push_back(static_cast<uint8_t>(c.instrument));
            // 0x10 to 0x50 set volume 0 to 64, while 0 means no volume given, so an explicit
            // volume of 0 must be written as 0x10.
            data.push_back(static_cast<uint8_t>(c.volume >= 0 ? 0x10 + std::min(c.volume, 64) : 0));
            data.push_back(static_cast<uint8_t>(c.effect));
            data.push_back(static_cast<uint8_t>(c.param));
        }
        putLE32(x, 9);
        x.push_back(0);
        putLE16(x, p.rows);
        putLE16(x, static_cast<int>(data.size()));
        x.insert(x.end(), data.begin(), data.end());
    }
    for (const ModuleInstrument& ins : song.instruments) putXmInstrument(x, ins);
    *out = std::move(x);
    return true;
}

namespace {

// S3M pointers count units of 16 bytes, so whatever one points to has to start on such a boundary.
void align16(std::vector<uint8_t>& out) {
    while (out.size() % 16) out.push_back(0);
}

void patchLE16(std::vector<uint8_t>& out, size_t at, int v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// One packed pattern: per event a byte of channel and flags, then note and instrument, volume,
// command and info as the flags say; a zero byte ends each row.
std::vector<uint8_t> s3mPattern(const TrackerSong& song, const ModulePattern& p) {
    // Room for the packed length, which is known at the end and includes these two bytes.
    std::vector<uint8_t> data = {0, 0};
    // The format has 64 rows per pattern, so rows beyond p.rows are written as bare end-of-row
    // bytes.
    for (int row = 0; row < 64; row++) {
        for (int ch = 0; ch < song.channels && row < p.rows; ch++) {
            const ModuleCell& c = p.cells[static_cast<size_t>(row) * song.channels + ch];
            bool hasNote = c.release || (c.note >= 0 && c.instrument > 0);
            bool hasVolume = c.volume >= 0 && !c.release;
            // Effect 0 with a parameter is the one effect carried over; other effects do not reach
            // the S3M file.
            bool hasCommand = c.effect == 0 && c.param != 0;  // the arpeggio, command J
            if (!hasNote && !hasVolume && !hasCommand) continue;
            // The low bits hold the channel: a note with a volume on channel 2 gives 62 in hex.
            // The reader relies on the flags to know which bytes follow, so they must agree with
            // the pushes below.
            data.push_back(static_cast<uint8_t>(ch | (hasNote ? 0x20 : 0) | (hasVolume ? 0x40 : 0) |
                                                (hasCommand ? 0x80 : 0)));
            if (hasNote) {
                int note = 254;  // note cut
                if (!c.release) {
                    // C-4 plays a sample at its own rate, so the base note lands there.
                    const ModuleInstrument& ins = song.instruments[c.instrument - 1];
                    int n = std::clamp(48 + c.note - ins.baseNote, 0, 95);
                    // Octave in the high half, semitone in the low half: 7 semitones above the
                    // base note is n = 55, octave 4 and semitone 7, stored as 47 in hex.
                    note = ((n / 12) << 4) | (n % 12);
                }
                data.push_back(static_cast<uint8_t>(note));
                data.push_back(static_cast<uint8_t>(c.release ? 0 : c.instrument));
            }
            if (hasVolume) data.push_back(static_cast<uint8_t>(std::min(c.volume, 64)));
            if (hasCommand) {
                // Commands are numbered by letter from A = 1, so J is 10.
                data.push_back(10);
                data.push_back(static_cast<uint8_t>(c.param));
            }
        }
        data.push_back(0);
    }
    patchLE16(data, 0, static_cast<int>(data.size()));
    return data;
}

}  // namespace

// Pointers stand ahead of the parts they point to, so they are first written as zeros and patched
// once each part has its place. Instrument headers come first, then patterns, then sample data;
// out is set on success alone.
bool writeS3m(const TrackerSong& song, std::vector<uint8_t>* out, std::string* error) {
    if (song.channels < 1 || song.channels > 16 || song.order.empty() || song.order.size() > 254 ||
        song.instruments.size() > 99 || song.patterns.size() > 100) {
        *error = "song does not fit a Scream Tracker module";
        return false;
    }
    std::vector<uint8_t> m;
    putText(m, song.name, 28);
    m.push_back(0x1A);
    m.push_back(16);
    putLE16(m, 0);
    size_t orders = song.order.size() + (song.order.size() % 2);  // an even count, padded
    putLE16(m, static_cast<int>(orders));
    putLE16(m, static_cast<int>(song.instruments.size()));
    putLE16(m, static_cast<int>(song.patterns.size()));
    putLE16(m, 0);
    putLE16(m, 0x1320);
    putLE16(m, 2);  // unsigned samples
    m.insert(m.end(), {'S', 'C', 'R', 'M'});
    m.push_back(64);
    m.push_back(static_cast<uint8_t>(song.speed));
    m.push_back(static_cast<uint8_t>(song.bpm));
    m.push_back(0x30 | 0x80);  // stereo
    m.push_back(0);
    m.push_back(252);  // a panning table follows the pattern pointers
    for (int i = 0; i < 8; i++) m.push_back(0);
    putLE16(m, 0);
    // Channels alternate left and right; the others are off.
    for (int ch = 0; ch < 32; ch++)
        m.push_back(
            static_cast<uint8_t>(ch < song.channels ? ((ch % 2) ? 8 + ch / 2 : ch / 2) : 255));
    for (size_t i = 0; i < orders; i++)
        m.push_back(static_cast<uint8_t>(i < song.order.size() ? song.order[i] : 255));
    // Kept as an offset, since m may move in memory as it grows.
    size_t instrumentPointers = m.size();
    for (size_t i = 0; i < song.instruments.size(); i++) putLE16(m, 0);
    size_t patternPointers = m.size();
    for (size_t i = 0; i < song.patterns.size(); i++) putLE16(m, 0);
    // Gentle stereo: channels alternate a little left and a little right of the middle, so that
    // no instrument sits in one ear only.
    for (int ch = 0; ch < 32; ch++) m.push_back(static_cast<uint8_t>(0x20 | ((ch % 2) ? 9 : 6)));
    std::vector<size_t> headerAt;
    for (size_t i = 0; i < song.instruments.size(); i++) {
        const ModuleInstrument& ins = song.instruments[i];
        align16(m);
        headerAt.push_back(m.size());
        patchLE16(m, instrumentPointers + 2 * i, static_cast<int>(m.size() / 16));
        m.push_back(1);
        putText(m, "", 12);
        // The top byte of the 24-bit data position, filled in together with the word after it; it
        // sits at offset 13 of the header, the word at 14.
        m.push_back(0);
        putLE16(m, 0);  // where the data lies, filled in below
        // Length and loop are counted in samples here, not in bytes as in XM, and the loop is
        // given by its end instead of its length.
        putLE32(m, static_cast<uint32_t>(ins.wave.size()));
        putLE32(m, static_cast<uint32_t>(ins.loopLength > 0 ? ins.loopStart : 0));
        putLE32(m, static_cast<uint32_t>(ins.loopLength > 0 ? ins.loopStart + ins.loopLength : 0));
        m.push_back(static_cast<uint8_t>(std::clamp(ins.volume, 0, 64)));
        m.push_back(0);
        m.push_back(0);
        // Bit 0 marks a loop and bit 2 a 16-bit sample.
        m.push_back(static_cast<uint8_t>((ins.loopLength > 0 ? 1 : 0) | 4));
        // The rate at which C-4 plays the sample; s3mPattern depends on it when it puts the base
        // note on C-4.
        putLE32(m, moduleSampleRate);
        for (int k = 0; k < 12; k++) m.push_back(0);
        putText(m, ins.name, 28);
        m.insert(m.end(), {'S', 'C', 'R', 'S'});
    }
    for (size_t i = 0; i < song.patterns.size(); i++) {
        align16(m);
        patchLE16(m, patternPointers + 2 * i, static_cast<int>(m.size() / 16));
        std::vector<uint8_t> packed = s3mPattern(song, song.patterns[i]);
        m.insert(m.end(), packed.begin(), packed.end());
    }
    for (size_t i = 0; i < song.instruments.size(); i++) {
        align16(m);
        size_t para = m.size() / 16;
        // The position is stored in 24 bits, counted in units of 16 bytes.
        if (para > 0xFFFFFF) {
            *error = "module too large";
            return false;
        }
        m[headerAt[i] + 13] = static_cast<uint8_t>(para >> 16);
        patchLE16(m, headerAt[i] + 14, static_cast<int>(para & 0xFFFF));
        for (float s : song.instruments[i].wave) {
            // Unsigned samples have their silence at 32768; after the clamp the values run from 1
            // to 65535 and fit 16 bits.
            int v = static_cast<int>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767)) + 32768;
            putLE16(m, v);
        }
    }
    *out = std::move(m);
    return true;
}
