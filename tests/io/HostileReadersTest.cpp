// Every reader of a file from outside, fed the same hostile paths: damaged, truncated and deeply
// nested content, a device, a pipe, a link loop, a link to nothing, a folder, a file it may not
// read and a huge one. Each row runs in a child process bounded in time and address space: the
// reader must refuse with its reason, or read, and end; a hang, a crash or a gigabyte fails it.

#include "hosting/scan/ScanCacheFiles.h"
#include "io/DroppedFiles.h"
#include "io/MidiFileImport.h"
#include "io/MpeJsonFile.h"
#include "platform/RegularFile.h"
#include "roll/panels/stamps/CustomChordFile.h"
#include "roll/panels/stamps/PatternStampFile.h"
#include "roll/panels/stamps/StampLibrary.h"
#include "support/HostileFiles.h"
#include "support/TempUserFolder.h"
#include "transforms/lfo_groove_tuning/LfoPresetFiles.h"
#include "transforms/lfo_groove_tuning/Tuning.h"
#include "transforms/lfo_groove_tuning/TuningFiles.h"
#include "transforms/lfo_groove_tuning/TuningLists.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/UserThemes.h"
#include "voice/AudioScan.h"
#include "voice/InputRecorder.h"
#include "voice/calibration/TriggerKit.h"
#include "voice/calibration/VoiceProfile.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <map>

namespace
{
using nvtest::Hostile;
using nvtest::HostileContent;

// The time bound catches a reader that never ends, not a slow one: on a machine busy with the
// other tests, reading a file at its cap has taken over ten seconds.
constexpr int kSeconds = 60;
// 384 MiB lies well below the gigabyte the WAV claims and the 2.7 GB that 30000 x 30000 pixels
// take at three bytes each, so a reader that allocates what a header claims cannot get it within
// the bound.
constexpr juce::int64 kExtraAddressSpace = juce::int64 (384) << 20;

/** What a reader made of a file: "read" (or a count of what it read), or its refusal. */
using Outcome = std::string;
const Outcome kRead = "read";
/** A reader that tells nobody why (a fallback to defaults) refuses silently. */
const Outcome kRefused = "refused";
/** Any outcome will do, as long as the reader ends within the bounds. */
const Outcome kAny = "*";

std::string text (const juce::String& s) { return s.toStdString(); }

/** The regular-file gate's reasons, which every reader that tells why passes on. */
std::map<Hostile, Outcome> gateReasons()
{
    // A kind for which the gate has no reason gets no entry here. Unless a reader adds one of its
    // own, the test skips that kind for it.
    std::map<Hostile, Outcome> rows;

    for (const auto kind : nvtest::kAllHostileKinds)
        if (const auto reason = nvtest::gateReasonOf (kind); reason.isNotEmpty())
            rows[kind] = reason.toStdString();

    return rows;
}

/** The same rows, each refused silently. */
std::map<Hostile, Outcome> silentGate()
{
    // Starting from the gate's rows keeps the same set of kinds; only the texts are replaced.
    auto rows = gateReasons();

    for (auto& row : rows)
        row.second = kRefused;

    return rows;
}

// Lays a reader's own rows over a common set. An entry in `more` replaces the one of the same kind
// or is added, and both maps are copies, so the caller's set stays as it was.
std::map<Hostile, Outcome> with (std::map<Hostile, Outcome> rows, std::map<Hostile, Outcome> more)
{
    for (auto& row : more)
        rows[row.first] = row.second;

    return rows;
}

// The count is limited to the block's size, so a short input comes back whole instead of being
// read past its end.
juce::MemoryBlock firstBytes (const juce::MemoryBlock& bytes, size_t count)
{
    return juce::MemoryBlock (bytes.getData(), std::min (count, bytes.getSize()));
}

// Builds head, as many units as fit, and tail, staying under totalBytes as long as head and tail
// alone do. For "[", "{}," and "{}]" at 16 MiB that is 5,592,403 units and 16,777,213 bytes. The
// unit must not be empty, or the loop would not end.
juce::MemoryBlock repeated (const std::string& head, const std::string& unit, size_t totalBytes, const std::string& tail)
{
    std::string text;
    text.reserve (totalBytes);
    text += head;

    while (text.size() + unit.size() + tail.size() < totalBytes)
        text += unit;

    text += tail;
    return juce::MemoryBlock (text.data(), text.size());
}

//==================================================================================================
// The contents

juce::MemoryBlock pngBytes()
{
    juce::Image picture (juce::Image::ARGB, 3, 2, true);
    picture.setPixelAt (1, 1, juce::Colours::red);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (picture, out);
    return out.getMemoryBlock();
}

/** A real JPEG whose frame header claims 30000 x 30000, with a stray byte before that header,
    which the decoder skips. */
juce::MemoryBlock strayByteHugeJpeg()
{
    // Only the size in the header is false. The picture is really 16 x 16, so the file stays small
    // and a reader has nothing but the header to warn it.
    juce::Image picture (juce::Image::RGB, 16, 16, true);
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat().writeImageToStream (picture, out);
    auto bytes = out.getMemoryBlock();
    auto* p = static_cast<juce::uint8*> (bytes.getData());

    // The search starts after the two-byte start marker, and i + 9 leaves room for the four size
    // bytes written below.
    for (size_t i = 2; i + 9 < bytes.getSize(); ++i)
    {
        // FF C0 opens a baseline frame header: marker, two bytes of length, one of precision, then
        // height and width in two bytes each, high byte first. The sides therefore lie at i + 5
        // and i + 7, and 0x7530 is 30000.
        if (p[i] == 0xFF && p[i + 1] == 0xC0)
        {
            p[i + 5] = 0x75, p[i + 6] = 0x30, p[i + 7] = 0x75, p[i + 8] = 0x30;
            // The stray byte goes in after the sides are written, because it moves the header
            // along by one. Growing the block can also move its memory and leave p pointing at the
            // old place, so the loop must end here.
            bytes.insert ("\x00", 1, i);
            break;
        }
    }

    return bytes;
}

HostileContent pictureContent()
{
    HostileContent content;
    content.good = pngBytes();
    content.damaged = content.good;
    // The chunk after the header: its length claims far more than the file holds.
    static_cast<char*> (content.damaged.getData())[33] = 0x7F;
    // Twelve bytes hold the 8-byte signature and the length of the first chunk, but not its type.
    content.truncated = firstBytes (content.good, 12);
    // Huge here means the size the header claims, not the size of the file. Contents that set
    // hugeSparseBytes test the length of the file instead.
    content.huge = strayByteHugeJpeg();
    return content;
}

HostileContent mpeContent()
{
    HostileContent content;
    content.good = nvtest::bytesOf (R"({"notes":[{"noteNumber":60,"startBeat":0,"lengthBeats":1,"velocity":100}]})");
    content.damaged = nvtest::bytesOf (R"({"notes":[{"noteNumber": })");
    // Twenty bytes end inside the key "noteNumber", so the string, the object and the array all
    // stay open.
    content.truncated = firstBytes (content.good, 20);
    content.deepNesting = nvtest::nestedBrackets (100000, R"({"notes":)", "}");
    // One byte past the cap is the smallest file the limit must turn away.
    content.hugeSparseBytes = DroppedFiles::kMaxFileBytes + 1;
    return content;
}

HostileContent chordContent()
{
    HostileContent content;
    content.good = nvtest::bytesOf (R"([{"name":"Mine","family":"Custom","allowInversions":true,"intervals":[0,4,7]}])");
    content.damaged = nvtest::bytesOf (R"([{"name": "Mine", "intervals": [0, 4,)");
    // The cut falls right after "Mine", leaving the object and the array open.
    content.truncated = firstBytes (content.good, 15);
    content.deepNesting = nvtest::nestedBrackets (100000);
    // This array is well formed, so its size is the only ground for refusing it, and the expected
    // message is the one about 1.0 MB.
    content.huge = repeated ("[", "{},", 16 << 20, "{}]");
    return content;
}

// Makes the sample with the program's own writer, so it follows the stamp format when that
// changes. The bytes are loaded before the temporary folder goes out of scope.
juce::MemoryBlock stampBytes()
{
    nvtest::TempFolder temp;
    PatternStamp stamp;
    stamp.name = "Riff";
    stamp.file = temp.file ("riff.nvkstamp");
    // One note is needed: the Stamp reader below takes a stamp without notes for a refused file.
    stamp.notes.push_back ({});
    stamp.updateBounds();
    writePatternStampFile (stamp);
    juce::MemoryBlock bytes;
    stamp.file.loadFileAsData (bytes);
    return bytes;
}

HostileContent stampContent()
{
    HostileContent content;
    content.good = stampBytes();
    content.damaged = nvtest::bytesOf (R"({"name":"Riff","notes":[{"beatOffset":)");
    content.truncated = firstBytes (content.good, 30);
    content.deepNesting = nvtest::nestedBrackets (100000, R"({"notes":)", "}");
    // A small file of millions of empty notes: read up to the cap.
    content.huge = repeated (R"({"notes":[)", "{},", 16 << 20, "{}]}");
    return content;
}

// Derives every kind from one good text, which must be an object with at least one member and end
// in its closing brace. capBytes is the reader's size limit, and the huge file is one byte longer.
HostileContent jsonObjectContent (const juce::String& good, juce::int64 capBytes)
{
    HostileContent content;
    content.good = nvtest::bytesOf (good);
    // The closing brace makes way for a key without a value: {"uiScale":150} becomes
    // {"uiScale":150, "x": and ends there.
    content.damaged = nvtest::bytesOf (good.dropLastCharacters (1) + ", \"x\": ");
    // Half of the 15 characters of {"uiScale":150} is 7, which leaves {"uiSca. Characters are
    // counted as bytes, so the good text must be plain ASCII.
    content.truncated = firstBytes (content.good, (size_t) good.length() / 2);
    content.deepNesting = nvtest::nestedBrackets (100000, "{\"a\":", "}");
    content.hugeSparseBytes = capBytes + 1;
    return content;
}

HostileContent scalaContent()
{
    HostileContent content;
    // A Scala file gives a description, the number of notes, then one pitch a line: 702.0 with its
    // point is in cents, 2/1 is a ratio. The damaged text has a word where the number belongs, and
    // the truncated one ends before it.
    content.good = nvtest::bytesOf ("Fifths\n2\n702.0\n2/1\n");
    content.damaged = nvtest::bytesOf ("Fifths\nmany\n");
    content.truncated = nvtest::bytesOf ("Fifths\n");
    content.hugeSparseBytes = (1 << 20) + 1;
    return content;
}

HostileContent scanCacheContent (const juce::File& existingBundle)
{
    ScanResult entry;
    entry.name = "Synth";
    // The entry names a path that exists, here the row's own folder, so the good cache does not
    // point at a missing plug-in.
    entry.path = existingBundle.getFullPathName();
    HostileContent content;
    // The signature "sig" must be the one the ScannerCache reader passes, since the cache is read
    // against it.
    content.good = nvtest::bytesOf (ScanCacheFiles::quickScanCacheText ("sig", { entry }));
    // The right header comes first, so the reader gets as far as the broken entry line.
    content.damaged = nvtest::bytesOf (juce::String (ScanCacheFiles::kQuickCacheHeader) + "\n\x01\x02|||\n");
    content.truncated = firstBytes (content.good, 10);
    content.hugeSparseBytes = (8 << 20) + 1;
    return content;
}

juce::MemoryBlock wavBytes (int samples)
{
    // The stream is a bare pointer because the writer takes it over and deletes it with itself.
    juce::MemoryOutputStream* stream = new juce::MemoryOutputStream();
    juce::MemoryBlock result;
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream, 8000.0, 1, 16, {}, 0));
        juce::AudioBuffer<float> buffer (1, samples);
        buffer.clear();
        writer->writeFromAudioSampleBuffer (buffer, 0, samples);
        writer->flush();
        // The bytes must be copied inside this scope, while the writer still keeps the stream
        // alive, and after the flush, which brings the lengths in the header up to date.
        result = stream->getMemoryBlock();
    }
    return result;
}

/** A short WAV whose data chunk claims a gigabyte. */
juce::MemoryBlock wavClaimingAGigabyte()
{
    auto bytes = wavBytes (1000);
    auto* p = static_cast<juce::uint8*> (bytes.getData());

    // The chunks begin after the 12 bytes of RIFF, size and WAVE. The bound keeps both the
    // four-letter id and the four size bytes after it inside the block.
    for (size_t i = 12; i + 8 <= bytes.getSize(); ++i)
    {
        if (std::memcmp (p + i, "data", 4) == 0)
        {
            // 1 << 30 bytes would be 536,870,912 samples of 16 bits, where the file holds 1000.
            const juce::uint32 claimed = 1u << 30;
            std::memcpy (p + i + 4, &claimed, 4);
            break;
        }
    }

    return bytes;
}

HostileContent audioContent()
{
    HostileContent content;
    content.good = wavBytes (1000);
    content.damaged = nvtest::bytesOf ("RIFF\x10\x00\x00\x00WAVEfmt garbage that is no format chunk");
    // Thirty bytes reach past the 12-byte RIFF header but not to any sample. Readers may refuse
    // this or read it as empty, so the rows accept either.
    content.truncated = firstBytes (content.good, 30);
    content.huge = wavClaimingAGigabyte();
    return content;
}

HostileContent voiceProfileContent()
{
    HostileContent content;
    // A default profile written by its own toXml gives a good file without a copy of the format
    // here.
    content.good = nvtest::bytesOf (VoiceProfile().toXml()->toString());
    content.damaged = nvtest::bytesOf (R"(<VoiceProfile noiseFloorDb="-60"><Vowel f1="310" f2=></Vowel></VoiceProfile>)");
    content.truncated = firstBytes (content.good, 60);
    // Opens 149,792 elements and closes none of them, in 1,048,573 bytes. That is shorter than the
    // huge file below, so the nesting is tried on its own.
    content.deepNesting = repeated ("<VoiceProfile>", "<Vowel>", 1 << 20, "</VoiceProfile>");
    content.hugeSparseBytes = (juce::int64 (1) << 20) + 1;
    return content;
}

HostileContent triggerKitContent()
{
    HostileContent content;
    std::vector<TriggerPad> pads (2);
    // The kit is written at 48000 Hz, the rate the reader below is given.
    content.good = nvtest::bytesOf (triggerkit::kitText (pads, 48000.0));
    content.damaged = nvtest::bytesOf (R"(<NVKit><Trig name="Kick" note="36" takeCount="1" aud0="7.AAAA%%%%"/></NVKit>)");
    content.truncated = firstBytes (content.good, 60);
    content.deepNesting = repeated ("<NVKit>", "<Trig>", 1 << 20, "</NVKit>");
    content.hugeSparseBytes = (juce::int64 (1) << 20) + 1;
    return content;
}

//==================================================================================================
// The readers

struct Reader
{
    // Becomes the first half of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    juce::String fileName;
    // Gets the folder the file will lie in, because some contents need it: StampLibrary puts a
    // second stamp there and ScannerCache names it as an existing path.
    std::function<HostileContent (const juce::File& folder)> content;
    /** Where the file goes, given the row's temporary folder (a per-user folder is set up). */
    std::function<juce::File (const juce::File& temp)> folder;
    // Turns what the reader gave back into one text that can be compared. It runs in the child
    // process for the hostile files and in the test process for the good ones.
    std::function<Outcome (const juce::File& file)> read;
    /** What each kind gives; a kind without an entry does not apply, for the reason in skip. */
    std::map<Hostile, Outcome> expected;
    const char* skip = "";
};

// For readers that are handed a path and so work in whatever folder it names. TuningFile and
// Settings look in per-user folders of their own and give those instead.
juce::File tempItself (const juce::File& temp) { return temp; }

// The table of readers, built afresh by each call. The order is fixed, so a position in it can
// stand for a reader. To add one, give it a good content too, as the last test expects every
// reader to accept its own.
std::vector<Reader> readers()
{
    const auto dropGate = with (gateReasons(), {});
    const Outcome notJson = NotesFileRead::kNotJsonText;

    return {
        { "Picture", "picture.png", [] (const juce::File&) { return pictureContent(); }, tempItself,
          [] (const juce::File& file) -> Outcome
          {
              const auto picture = DroppedFiles::loadPicture (file);
              return picture.isValid() ? kRead : text (picture.failure);
          },
          with (gateReasons(), { { Hostile::damaged, "The picture is damaged (*" },
                                 { Hostile::truncated, "The picture is damaged (*" },
                                 { Hostile::huge, "The picture is larger than 16384 pixels on a side." } }),
          "a picture has no nesting" },

        { "DroppedMpe", "take.mpe", [] (const juce::File&) { return mpeContent(); }, tempItself,
          [] (const juce::File& file) -> Outcome
          {
              const auto dropped = DroppedFiles::readDroppedNotes (file);
              return dropped.failure.isEmpty() ? "notes " + std::to_string (dropped.notes.size()) : text (dropped.failure);
          },
          with (dropGate, { { Hostile::damaged, notJson }, { Hostile::truncated, notJson }, { Hostile::deepNesting, notJson },
                            { Hostile::huge, kNotesFileTooLargeText } }) },

        { "Chords", "custom_chords.json", [] (const juce::File&) { return chordContent(); }, tempItself,
          [] (const juce::File& file) -> Outcome
          {
              std::vector<CustomChord> chords;
              const auto read = CustomChordFile::read (file, chords);
              return read.wasOk() ? "chords " + std::to_string (chords.size()) : text (read.getErrorMessage());
          },
          with (gateReasons(), { { Hostile::damaged, "It is not valid JSON: *" }, { Hostile::truncated, "It is not valid JSON: *" },
                                 { Hostile::deepNesting, "It is nested more than 64 levels deep." },
                                 { Hostile::huge, "It is larger than 1.0 MB." } }) },

        { "Stamp", "riff.nvkstamp", [] (const juce::File&) { return stampContent(); }, tempItself,
          [] (const juce::File& file) -> Outcome
          {
              // The reader returns a stamp whatever happens, so an empty list of notes is the only
              // sign of refusal seen here.
              const auto stamp = readPatternStampFile (file, false);
              return stamp.notes.empty() ? kRefused : "notes " + std::to_string (stamp.notes.size());
          },
          with (silentGate(), { { Hostile::damaged, kRefused }, { Hostile::truncated, kRefused }, { Hostile::deepNesting, kRefused },
                                { Hostile::huge, "notes " + std::to_string (kMaxStampNotes) } }) },

        { "StampLibrary", "riff.nvkstamp",
          [] (const juce::File& folder)
          {
              // A good stamp beside the hostile path: the library reads it whatever the other is.
              folder.getChildFile ("good.nvkstamp").replaceWithData (stampBytes().getData(), stampBytes().getSize());
              // With the good stamp in place, "stamps 1" means that the hostile file was left out
              // without costing its neighbour. The huge file is read as well, which makes 2.
              return stampContent();
          },
          tempItself,
          [] (const juce::File& file) -> Outcome
          {
              // Reads the whole folder around the file, not the file itself, as one bad entry must
              // not stop the library.
              return "stamps " + std::to_string (StampLibrary::readFolders (file.getParentDirectory()).size());
          },
          { { Hostile::damaged, "stamps 1" }, { Hostile::truncated, "stamps 1" }, { Hostile::deepNesting, "stamps 1" },
            { Hostile::device, "stamps 1" }, { Hostile::fifo, "stamps 1" }, { Hostile::symlinkLoop, "stamps 1" },
            { Hostile::danglingLink, "stamps 1" }, { Hostile::folder, "stamps 1" }, { Hostile::noPermission, "stamps 1" },
            { Hostile::huge, "stamps 2" } } },

        { "ScalaTuning", "fifths.scl", [] (const juce::File&) { return scalaContent(); }, tempItself,
          [] (const juce::File& file) -> Outcome
          {
              juce::String refusal;
              const auto tuning = Tuning::fromScalaFile (file, &refusal);
              return tuning.has_value() ? kRead : text (refusal);
          },
          with (gateReasons(), { { Hostile::damaged, kAny }, { Hostile::truncated, kAny }, { Hostile::huge, "It is larger than 1.0 MB." } }),
          "a Scala file has no nesting" },

        { "TuningFile", "mine.nvtune",
          [] (const juce::File&) { return jsonObjectContent (R"({"name":"Mine","numIntervals":12})", 1 << 20); },
          [] (const juce::File&) { return getTuningsFolder(); },
          [] (const juce::File&) -> Outcome { return "tunings " + std::to_string (loadCustomTunings().size()); },
          { { Hostile::damaged, "tunings 0" }, { Hostile::truncated, "tunings 0" }, { Hostile::deepNesting, "tunings 0" },
            { Hostile::device, "tunings 0" }, { Hostile::fifo, "tunings 0" }, { Hostile::symlinkLoop, "tunings 0" },
            { Hostile::danglingLink, "tunings 0" }, { Hostile::folder, "tunings 0" }, { Hostile::noPermission, "tunings 0" },
            { Hostile::huge, "tunings 0" } } },

        { "LfoPreset", "wobble.json",
          [] (const juce::File&) { return jsonObjectContent (R"({"name":"Wobble","rate":2})", 2 << 20); }, tempItself,
          [] (const juce::File& file) -> Outcome { return readLfoJsonFile (file).isObject() ? kRead : kRefused; },
          with (silentGate(), { { Hostile::damaged, kRefused }, { Hostile::truncated, kRefused }, { Hostile::deepNesting, kRefused },
                                { Hostile::huge, kRefused } }) },

        { "Theme", "mine.nvtheme",
          [] (const juce::File&) { return jsonObjectContent (R"({"name":"Mine","version":1})", 1 << 20); }, tempItself,
          [] (const juce::File& file) -> Outcome { return readUserThemeFile (file).name == "Mine" ? kRead : kRefused; },
          with (silentGate(), { { Hostile::damaged, kRefused }, { Hostile::truncated, kRefused }, { Hostile::deepNesting, kRefused },
                                { Hostile::huge, kRefused } }) },

        { "Settings", "settings.json",
          [] (const juce::File&) { return jsonObjectContent (R"({"uiScale":150})", 4 << 20); },
          [] (const juce::File&) { return getSettingsFile().getParentDirectory(); },
          [] (const juce::File&) -> Outcome
          {
              // A refused file leaves the defaults in place, so 150 shows a successful load only
              // as long as it is not the default scale.
              Settings settings;
              settings.load();
              return settings.uiScale.load() == 150 ? kRead : kRefused;
          },
          with (silentGate(), { { Hostile::damaged, kRefused }, { Hostile::truncated, kRefused }, { Hostile::deepNesting, kRefused },
                                { Hostile::huge, kRefused } }) },

        { "ScannerCache", "quick_scan_cache.txt", [] (const juce::File& folder) { return scanCacheContent (folder); }, tempItself,
          [] (const juce::File& file) -> Outcome
          {
              juce::Array<ScanResult> cached;
              return ScanCacheFiles::readQuickScanCache (file, "sig", cached, false) ? kRead : kRefused;
          },
          with (silentGate(), { { Hostile::damaged, kRefused }, { Hostile::truncated, kRefused }, { Hostile::huge, kRefused } }),
          "a cache has no nesting" },

        { "VoiceProfile", "VoiceProfile.xml", [] (const juce::File&) { return voiceProfileContent(); }, tempItself,
          [] (const juce::File& file) -> Outcome { return VoiceProfile::load (file).has_value() ? kRead : kRefused; },
          with (silentGate(), { { Hostile::damaged, kRefused }, { Hostile::truncated, kRefused }, { Hostile::deepNesting, kRefused },
                                { Hostile::huge, kRefused } }) },

        { "TriggerKit", "Beats.nvkit", [] (const juce::File&) { return triggerKitContent(); }, tempItself,
          [] (const juce::File& file) -> Outcome
          {
              const auto read = triggerkit::readKitFile (file, 48000.0);
              // A kit that reads without error but holds no pads gets a text of its own, so it
              // passes neither as read nor as refused.
              return read.ok() ? (read.pads.empty() ? "no pads" : kRead) : kRefused;
          },
          with (silentGate(), { { Hostile::damaged, kRefused }, { Hostile::truncated, kRefused }, { Hostile::deepNesting, kRefused },
                                { Hostile::huge, kRefused } }) },

        { "ScanAudio", "loop.wav", [] (const juce::File&) { return audioContent(); }, tempItself,
          [] (const juce::File& file) -> Outcome
          {
              juce::String failure;
              // In the huge row the header claims a gigabyte but the file holds 1000 samples, or
              // 2000 bytes. The check below passes for 1000 x 2 and fails for the claimed
              // 536,870,912 x 2.
              const auto decoded = AudioScan::decodeFile (file, nullptr, &failure);

              if (! decoded.has_value())
                  return text (failure);

              // Never more samples than the file's bytes hold.
              return decoded->audio.getNumSamples() * 2 <= file.getSize() ? kRead : "too many samples";
          },
          with (gateReasons(), { { Hostile::damaged, "It is not a WAV, AIFF, FLAC, Ogg or MP3 file, or it is damaged." },
                                 { Hostile::truncated, kAny }, { Hostile::huge, kRead } }),
          "audio has no nesting" },

        { "VoiceFileFeed", "sung.wav", [] (const juce::File&) { return audioContent(); }, tempItself,
          [] (const juce::File& file) -> Outcome
          {
              InputRecorder recorder;
              juce::String failure;
              return recorder.loadFileIntoBuffer (file, 48000.0, failure) ? kRead : text (failure);
          },
          with (gateReasons(), { { Hostile::damaged, "Unreadable audio file" }, { Hostile::truncated, kAny },
                                 { Hostile::huge, kAny } }),
          "audio has no nesting" },
    };
}

// An expectation that ends in a star is compared by its beginning: "The picture is damaged (*"
// accepts any text after the bracket. rfind from position 0 can match only at the start, and the
// test for an empty text must precede back().
bool matches (const Outcome& said, const Outcome& expected)
{
    if (expected == kAny)
        return true;

    if (! expected.empty() && expected.back() == '*')
        return said.rfind (expected.substr (0, expected.size() - 1), 0) == 0;

    return said == expected;
}

// Holds a position in readers() and not the reader itself, so a parameter stays small and needs no
// copy of the functions.
struct Row
{
    int reader;
    Hostile kind;
};

class HostileReaders : public testing::TestWithParam<Row>
{
};

TEST_P (HostileReaders, RefuseWithTheirReasonOrReadWithinBounds)
{
    const auto [index, kind] = GetParam();
    const auto reader = readers()[(size_t) index];
    const auto expected = reader.expected.find (kind);

    // The kinds that do not apply are still listed as tests and show up as skipped, with the
    // reader's reason.
    if (expected == reader.expected.end())
        GTEST_SKIP() << reader.skip;

    if (kind == Hostile::noPermission && nvtest::readsEverything())
        GTEST_SKIP() << "this process reads every file (root): a refused permission cannot be shown";

    // The function's text is its verdict: empty when the outcome matched, otherwise what was said
    // and what was expected.
    const auto failures = nvtest::runBounded ([&]() -> std::string
    {
        // The per-user files of this row only.
        nvtest::TempUserFolder home;
        nvtest::TempFolder temp;
        // The per-user folder must be set up before this call, since TuningFile and Settings look
        // up their places inside it.
        const auto folder = reader.folder (temp.folder());
        // A per-user folder may not exist yet, and the hostile path needs a parent.
        folder.createDirectory();
        // The content is made before the hostile path, so the good stamp of StampLibrary already
        // lies beside it when the reader runs.
        const auto file = nvtest::makeHostile (folder, kind, reader.fileName, reader.content (folder));
        const auto said = reader.read (file);

        if (! matches (said, expected->second))
            return "said \"" + said + "\", expected \"" + expected->second + "\"";

        return {};
    }, kSeconds, kExtraAddressSpace);

    EXPECT_EQ (failures, "") << reader.name << " / " << nvtest::nameOf (kind);
}

// Pairs each reader with each kind, including the pairs the test will skip.
std::vector<Row> allRows()
{
    std::vector<Row> rows;

    for (int r = 0; r < (int) readers().size(); ++r)
        for (const auto kind : nvtest::kAllHostileKinds)
            rows.push_back ({ r, kind });

    return rows;
}

// Names a test by reader and kind, such as "Chords_" and the name of the kind, so one pair can be
// run by itself with a filter.
INSTANTIATE_TEST_SUITE_P (Table, HostileReaders, testing::ValuesIn (allRows()),
                          [] (const testing::TestParamInfo<Row>& row)
                          {
                              return std::string (readers()[(size_t) row.param.reader].name) + "_" + nvtest::nameOf (row.param.kind);
                          });

//==================================================================================================
TEST (HostileReaderContent, GoodFilesAreReadByEveryReader)
{
    // Guards the table above: a reader that refused everything would pass most hostile rows, but
    // it fails here. These files are harmless, so they are read in this process and without
    // bounds.
    for (const auto& reader : readers())
    {
        SCOPED_TRACE (reader.name);
        nvtest::TempUserFolder home;
        nvtest::TempFolder temp;
        const auto folder = reader.folder (temp.folder());
        folder.createDirectory();
        const auto content = reader.content (folder);
        const auto file = folder.getChildFile (reader.fileName);
        ASSERT_TRUE (file.replaceWithData (content.good.getData(), content.good.getSize()));
        const auto said = reader.read (file);
        // A count passes by a digit other than 0: "notes 1" and "stamps 2" do, while "tunings 0",
        // "no pads" and "refused" do not.
        EXPECT_TRUE (said == kRead || said.find_first_of ("123456789") != std::string::npos) << said;
    }
}
} // namespace
