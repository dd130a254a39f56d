/*
 * Rates scanned plug-ins for MPE support by matching their names against an online list and a
 * built-in table. buildKnownSynthTable fills one map from the constant rows and
 * parseOnlineCompatibilityList makes the other from the list's text; both maps are built first and
 * then passed to classifyClass or classifyBundle. Those two share rateByName, in which an online
 * entry wins over a table row. When a bundle's name is not rated, classifyBundle goes on to its
 * moduleinfo.json and then to the effect cache. The verdict is written into the given ScanResult
 * as a tier and a note, and the only state held here is constant.
 */
#include "hosting/scan/KnownSynthTable.h"

namespace
{
// The rows are brace-initialised by position, so the order of these four fields must match the
// order of the values in every row. The pointers refer to string literals, which live as long as
// the program, so nothing here is ever freed.
struct Row
{
    // Goes into the map exactly as written, whereas a scanned name passes through
    // normalisedPluginName before it is looked up. The existing keys are all lower case, and a new
    // row should follow the same form. Spelling variants such as "serum 2" and "serum2" have a row
    // each.
    const char* key;
    // Cast to int when the map is built, because the results and both maps hold tiers as plain
    // integers.
    CompatTier tier;
    // UTF-8 text, and not always ASCII: the "omnisphere 2" hint starts with a warning sign. It may
    // be empty, as in the "nexus" rows, but no row leaves it null, and rateByName reads it without
    // a null check.
    const char* notes;
    // Null in every row but "synplant", which carries "Synplant 2". Code that reads it from the
    // map must therefore expect null.
    const char* displayName;
};

// Hints are written for the musician setting the plug-in up; several keep two blanks around
// "--" as they have always been shown.
const Row knownSynthRows[] = {
        { "serum 2", CompatTier::MpeReady, "MPE ready out of the box", nullptr },
        { "serum2", CompatTier::MpeReady, "MPE ready out of the box", nullptr },
        { "zebra 3", CompatTier::MpeReady, "MPE ready out of the box", nullptr },
        { "zebra3", CompatTier::MpeReady, "MPE ready out of the box", nullptr },
        { "vital", CompatTier::MpeReady, "Advanced Tab > MPE Enabled (bottom-left checkbox), Voices: 16+, Pitch Bend Range: 48", nullptr },
        { "strobe2", CompatTier::MpeReady, "MPE button on main page, Pitch Bend Up/Down > MPE, right-click > Lock", nullptr },
        { "diva", CompatTier::MpeReady, "MPE button on main page, Pitch Bend Up/Down > MPE, right-click > Lock", nullptr },
        { "hive 2", CompatTier::MpeReady, "MPE button on main page, Pitch Bend Up/Down > MPE, right-click > Lock", nullptr },
        { "repro", CompatTier::MpeReady, "MPE button on main page, Pitch Bend Up/Down > MPE, right-click > Lock", nullptr },
        { "repro-1", CompatTier::MpeReady, "MPE button on main page, Pitch Bend Up/Down > MPE, right-click > Lock", nullptr },
        { "repro-5", CompatTier::MpeReady, "MPE button on main page, Pitch Bend Up/Down > MPE, right-click > Lock", nullptr },
        { "analog lab", CompatTier::MpeReady, "Settings (gear icon) > Enable MPE, MPE Bend Range: 48", nullptr },
        { "analog lab v", CompatTier::MpeReady, "Settings (gear icon) > Enable MPE, MPE Bend Range: 48", nullptr },
        { "mini v", CompatTier::MpeReady, "Settings (gear icon) > Enable MPE, MPE Bend Range: 48", nullptr },
        { "mini v3", CompatTier::MpeReady, "Settings (gear icon) > Enable MPE, MPE Bend Range: 48", nullptr },
        { "prophet v", CompatTier::MpeReady, "Settings (gear icon) > Enable MPE, MPE Bend Range: 48", nullptr },
        { "jup-8 v", CompatTier::MpeReady, "Settings (gear icon) > Enable MPE, MPE Bend Range: 48", nullptr },
        { "cs-80 v", CompatTier::MpeReady, "Settings (gear icon) > Enable MPE, MPE Bend Range: 48", nullptr },
        { "op-xa v", CompatTier::MpeReady, "Settings (gear icon) > Enable MPE, MPE Bend Range: 48", nullptr },
        { "cs-80 v4", CompatTier::MpeReady, "Settings (gear icon) > Enable MPE, MPE Bend Range: 48", nullptr },
        { "cz v", CompatTier::MpeReady, "Settings (gear icon) > Enable MPE, MPE Bend Range: 48", nullptr },
        { "emulator v", CompatTier::MpeReady, "Settings (gear icon) > Enable MPE, MPE Bend Range: 48", nullptr },
        { "jun-6 v", CompatTier::MpeReady, "Settings (gear icon) > Enable MPE, MPE Bend Range: 48", nullptr },
        { "jup-8 v4", CompatTier::MpeReady, "Settings (gear icon) > Enable MPE, MPE Bend Range: 48", nullptr },
        { "minibrute v", CompatTier::MpeReady, "Settings (gear icon) > Enable MPE, MPE Bend Range: 48", nullptr },
        { "prophet-5 v", CompatTier::MpeReady, "Settings (gear icon) > Enable MPE, MPE Bend Range: 48", nullptr },
        { "prophet-vs v", CompatTier::MpeReady, "Settings (gear icon) > Enable MPE, MPE Bend Range: 48", nullptr },
        { "sq80 v", CompatTier::MpeReady, "Settings (gear icon) > Enable MPE, MPE Bend Range: 48", nullptr },
        { "synplant", CompatTier::MpeReady, "Menu > MIDI Settings > Pitch Wheel: 48, click Make Default to save", "Synplant 2" },
        { "synplant 2", CompatTier::MpeReady, "Menu > MIDI Settings > Pitch Wheel: 48, click Make Default to save", nullptr },
        { "surge xt", CompatTier::MpeReady, "Menu > MIDI Settings > Enable MPE, uncheck scene channel override", nullptr },
        { "serum", CompatTier::MpeReady, "Global > MPE: On, Pitch Bend Range: 48", nullptr },
        { "equator", CompatTier::MpeReady, "MPE on by default; set the pitch bend range to 48 in Settings", nullptr },
        { "equator2", CompatTier::MpeReady, "MPE on by default; set the pitch bend range to 48 in Settings", nullptr },
        { "pigments", CompatTier::MpeReady, "Settings > MIDI > MPE: On, Bend Range: 48", nullptr },
        { "pigments 5", CompatTier::MpeReady, "Settings > MIDI > MPE: On, Bend Range: 48", nullptr },
        { "pigments 4", CompatTier::MpeReady, "Settings > MIDI > MPE: On, Bend Range: 48", nullptr },
        { "cytomic the drop", CompatTier::MpeReady, "Settings > MPE: On", nullptr },
        { "noisy", CompatTier::MpeReady, "MPE on by default, Pitch Bend Range: 48", nullptr },
        { "studio player", CompatTier::MpeReady, "MPE on by default", nullptr },
        { "phase plant", CompatTier::MpeReady, "Menu > MPE: On, Pitch Bend Range: 48", nullptr },
        { "phaseplant", CompatTier::MpeReady, "Menu > MPE: On, Pitch Bend Range: 48", nullptr },
        { "omnisphere 3", CompatTier::MpeReady, "Utility menu > MPE Mode, then set the patch's bend range to 48", nullptr },
        { "omnisphere3", CompatTier::MpeReady, "Utility menu > MPE Mode, then set the patch's bend range to 48", nullptr },
        { "dune 3", CompatTier::MpeReady, "Settings > MPE: On, Pitch Bend: 48", nullptr },
        { "dune3", CompatTier::MpeReady, "Settings > MPE: On, Pitch Bend: 48", nullptr },
        { "mariana", CompatTier::MpeReady, "MPE ready out of the box, Bend Range: 48", nullptr },
        { "current", CompatTier::MpeReady, "Settings > MPE Mode: On", nullptr },
        { "falcon", CompatTier::MpeReady, "Program > MPE: On, set Bend Range: 48 on the Keygroup", nullptr },
        { "falcon 2", CompatTier::MpeReady, "Program > MPE: On, set Bend Range: 48 on the Keygroup", nullptr },
        { "falcon 3", CompatTier::MpeReady, "Program > MPE: On, Bend Range: 48, Keygroup edit in the Tree panel", nullptr },
        { "synthmaster", CompatTier::MpeReady, "Settings > MPE Mode: On, Pitch Bend Range: 48", nullptr },
        { "synthmaster one", CompatTier::MpeReady, "Settings > MPE Mode: On, Pitch Bend Range: 48", nullptr },
        { "pianoteq", CompatTier::MpeReady, "Options > MIDI > MPE: On", nullptr },
        { "pianoteq 8", CompatTier::MpeReady, "Options > MIDI > MPE: On", nullptr },
        { "dexed", CompatTier::MpeReady, "MPE ready; set Pitch Bend Range: 48 in the Global panel", nullptr },
        { "tal-u-no-lx", CompatTier::MpeReady, "Settings > MPE: On, Pitch Bend: 48", nullptr },
        { "tal-u-no-lx-v2", CompatTier::MpeReady, "Settings > MPE: On, Pitch Bend: 48", nullptr },
        { "cherry audio", CompatTier::MpeReady, "Settings > MPE: On, MPE Bend Range: 48", nullptr },
        { "memorymode", CompatTier::MpeReady, "Settings > MPE: On, Voices: 8+, MPE Bend Range: 48", nullptr },
        { "dco-106", CompatTier::MpeReady, "Settings > MPE: On, MPE Bend Range: 48, Voice mode: Poly", nullptr },
        { "gx-80", CompatTier::MpeReady, "Settings > MPE: On, MPE Bend Range: 48, Ribbon off", nullptr },
        { "avenger", CompatTier::MpeReady, "Settings > MIDI > MPE: On", nullptr },
        { "avenger 2", CompatTier::MpeReady, "Settings > MIDI > MPE: On", nullptr },
        { "lounge lizard", CompatTier::MpeReady, "MPE ready out of the box; bend range set in the MIDI panel", nullptr },
        { "lounge lizard ep-5", CompatTier::MpeReady, "MPE ready out of the box; bend range set in the MIDI panel", nullptr },
        { "generate", CompatTier::MpeReady, "Settings > MPE: On", nullptr },
        { "biotek", CompatTier::MpeReady, "Settings > MIDI > MPE: On, Pitch Bend Range: 48", nullptr },
        { "biotek 2", CompatTier::MpeReady, "Settings > MIDI > MPE: On, Pitch Bend Range: 48", nullptr },
        { "eastwest opus", CompatTier::MpeReady, "Settings > MIDI > MPE Mode, instrument must support MPE", nullptr },
        { "opus", CompatTier::MpeReady, "Settings > MIDI > MPE Mode, instrument must support MPE", nullptr },
        { "super 8", CompatTier::MpeReady, "MPE ready out of the box", nullptr },
        { "animoog z", CompatTier::MpeReady, "MPE ready out of the box, Pitch Bend: 48", nullptr },
        { "animoog", CompatTier::MpeReady, "MPE ready out of the box, Pitch Bend: 48", nullptr },
        { "blade 2", CompatTier::MpeReady, "Settings > MPE: On, Pitch Bend Range: 48, XY pad stays live", nullptr },
        { "predator 3", CompatTier::MpeReady, "Settings > MPE: On, Pitch Bend Range: 48, Unison off for best results", nullptr },
        { "quanta 2", CompatTier::MpeReady, "Settings > MPE: On, Pitch Bend Range: 48", nullptr },
        { "quanta", CompatTier::MpeReady, "Settings > MPE: On, Pitch Bend Range: 48", nullptr },
        { "vocoder v", CompatTier::MpeReady, "MPE ready; carrier played from the keyboard, Bend Range: 48", nullptr },
        { "surge", CompatTier::BasicMidi, "Menu > MIDI Settings > Enable MPE, uncheck scene channel override", nullptr },
        { "hive", CompatTier::BasicMidi, "MPE button on main page, Pitch Bend Up/Down > MPE, right-click > Lock", nullptr },
        { "bazille", CompatTier::BasicMidi, "MPE button on main page, Pitch Bend Up/Down > MPE, right-click > Lock", nullptr },
        { "cypher2", CompatTier::BasicMidi, "MPE button on main page, Pitch Bend Up/Down > MPE, right-click > Lock", nullptr },
        { "u-he ace", CompatTier::BasicMidi, "MPE button on main page, Pitch Bend Up/Down > MPE, right-click > Lock", nullptr },
        { "ace", CompatTier::BasicMidi, "MPE button on main page, Pitch Bend Up/Down > MPE, right-click > Lock", nullptr },
        { "massive x", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "massive", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "keyscape", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "sylenth1", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "spire", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "omnisphere", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "subcraft", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "zebra2", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "zebralette", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "alchemy", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "plasmonic", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "dx7 v", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "modular v", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "tal-j-8", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "monark", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "fm8", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "absynth", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "absynth 5", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "retrologue", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "halion", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "halion sonic", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "voltage modular", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "wavestation", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "purity", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "flex", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "sytrus", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "harmor", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "harmless", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "3x osc", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "atoms", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "ba-1", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "korg m1", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "m1", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "korg polysix", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "polysix", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "korg mono/poly", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "monopoly", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "jd-800", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "omnisphere 2", CompatTier::BasicMidi, "\u26a0 User-reported frequent crashes when hosted -- load at your own risk", nullptr },
        { "kontakt", CompatTier::BasicMidi, "No native MPE  --  requires multi-channel routing, library must support per-channel pitch bend", nullptr },
        { "kontakt 7", CompatTier::BasicMidi, "No native MPE  --  requires multi-channel routing, library must support per-channel pitch bend", nullptr },
        { "kontakt 8", CompatTier::BasicMidi, "No native MPE  --  requires multi-channel routing, library must support per-channel pitch bend", nullptr },
        { "kontakt 7 portable", CompatTier::BasicMidi, "No native MPE  --  requires multi-channel routing, library must support per-channel pitch bend", nullptr },
        { "wavestate", CompatTier::BasicMidi, "No MPE -- Poly Aftertouch only. Disable DAW MPE mode, send on Ch 1", nullptr },
        { "opsix", CompatTier::BasicMidi, "No MPE -- Poly Aftertouch only. Disable DAW MPE mode, send on Ch 1", nullptr },
        { "modwave", CompatTier::BasicMidi, "No MPE -- Poly Aftertouch only. Disable DAW MPE mode, send on Ch 1", nullptr },
        { "multi/poly", CompatTier::BasicMidi, "No MPE -- Poly Aftertouch only. Disable DAW MPE mode, send on Ch 1", nullptr },
        { "wavestate native", CompatTier::BasicMidi, "No MPE -- Poly Aftertouch only. Disable DAW MPE mode, send on Ch 1", nullptr },
        { "korg wavestate", CompatTier::BasicMidi, "No MPE -- Poly Aftertouch only. Disable DAW MPE mode, send on Ch 1", nullptr },
        { "opsix native", CompatTier::BasicMidi, "No MPE -- Poly Aftertouch only. Disable DAW MPE mode, send on Ch 1", nullptr },
        { "modwave native", CompatTier::BasicMidi, "No MPE -- Poly Aftertouch only. Disable DAW MPE mode, send on Ch 1", nullptr },
        { "korg modwave", CompatTier::BasicMidi, "No MPE -- Poly Aftertouch only. Disable DAW MPE mode, send on Ch 1", nullptr },
        { "multi/poly native", CompatTier::BasicMidi, "No MPE -- Poly Aftertouch only. Disable DAW MPE mode, send on Ch 1", nullptr },
        { "korg multi/poly", CompatTier::BasicMidi, "No MPE -- Poly Aftertouch only. Disable DAW MPE mode, send on Ch 1", nullptr },
        { "multipoly", CompatTier::BasicMidi, "No MPE -- Poly Aftertouch only. Disable DAW MPE mode, send on Ch 1", nullptr },
        { "zenology", CompatTier::BasicMidi, "No MPE -- use Pitch Wheel mode, Edit > Pro Edit > Common: set Bend Range Up and Down to match your Pitch Wheel range in MIDI Settings", nullptr },
        { "zenology pro", CompatTier::BasicMidi, "No MPE -- use Pitch Wheel mode, Edit > Pro Edit > Common: set Bend Range Up and Down to match your Pitch Wheel range in MIDI Settings", nullptr },
        { "chromaphone", CompatTier::BasicMidi, "No MPE -- Poly Aftertouch only", nullptr },
        { "chromaphone 3", CompatTier::BasicMidi, "No MPE -- Poly Aftertouch only", nullptr },
        { "juno-x editor", CompatTier::BasicMidi, "Hardware editor -- sound comes from the hardware synth", nullptr },
        { "hydrasynth", CompatTier::BasicMidi, "No MPE in the plug-in -- Poly Aftertouch only", nullptr },
        { "output arcade", CompatTier::BasicMidi, "No MPE -- sample player, basic MIDI only", nullptr },
        { "arcade", CompatTier::BasicMidi, "No MPE -- sample player, basic MIDI only", nullptr },
        { "sh-101", CompatTier::BasicMidi, "No MPE -- set Bend Range in the Controller panel", nullptr },
        { "jupiter-8", CompatTier::BasicMidi, "No MPE -- set Bend Range in the Controller panel", nullptr },
        { "juno-106", CompatTier::BasicMidi, "No MPE -- set Bend Range in the Controller panel", nullptr },
        { "syntronik 2", CompatTier::BasicMidi, "No MPE -- basic MIDI, multi-part mode per channel", nullptr },
        { "syntronik2", CompatTier::BasicMidi, "No MPE -- basic MIDI, multi-part mode per channel", nullptr },
        { "modo bass", CompatTier::BasicMidi, "No MPE -- playing styles are chosen by key switches", nullptr },
        { "modo bass 2", CompatTier::BasicMidi, "No MPE -- playing styles are chosen by key switches", nullptr },
        { "modo drum", CompatTier::BasicMidi, "No MPE -- drum kit mapped across the keyboard", nullptr },
        { "gladiator", CompatTier::BasicMidi, "No MPE -- basic MIDI only, Bend Range in the Global panel", nullptr },
        { "gladiator 3", CompatTier::BasicMidi, "No MPE -- basic MIDI only, Bend Range in the Global panel", nullptr },
        { "waldorf largo", CompatTier::BasicMidi, "No MPE -- basic MIDI only, Bend Range in the Global page", nullptr },
        { "largo", CompatTier::BasicMidi, "No MPE -- basic MIDI only, Bend Range in the Global page", nullptr },
        { "waldorf nave", CompatTier::BasicMidi, "No MPE -- basic MIDI only, wavetable position on the mod wheel", nullptr },
        { "nave", CompatTier::BasicMidi, "No MPE -- basic MIDI only, wavetable position on the mod wheel", nullptr },
        { "waldorf blofeld", CompatTier::BasicMidi, "No MPE -- plug-in edition plays basic MIDI only", nullptr },
        { "blofeld", CompatTier::BasicMidi, "No MPE -- plug-in edition plays basic MIDI only", nullptr },
        { "strum gs", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "ultra analog", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "europa", CompatTier::BasicMidi, "No MPE -- needs a host that runs rack extensions", nullptr },
        { "thor", CompatTier::BasicMidi, "No MPE -- needs a host that runs rack extensions, Bend Range on the Controller panel", nullptr },
        { "spitfire", CompatTier::BasicMidi, "No MPE -- expression and dynamics on CC1 and CC11", nullptr },
        { "labs", CompatTier::BasicMidi, "No MPE -- expression on CC1, basic MIDI only", nullptr },
        { "bbc so", CompatTier::BasicMidi, "No MPE -- dynamics on CC1, expression on CC11, articulations by key switch", nullptr },
        { "splice astra", CompatTier::BasicMidi, "No MPE -- basic MIDI only, online account needed", nullptr },
        { "astra", CompatTier::BasicMidi, "No MPE -- basic MIDI only, online account needed", nullptr },
        { "reaktor", CompatTier::BasicMidi, "Depends on the ensemble -- most play basic MIDI only", nullptr },
        { "reaktor 6", CompatTier::BasicMidi, "Depends on the ensemble -- most play basic MIDI only", nullptr },
        { "softube modular", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "padshop", CompatTier::BasicMidi, "No MPE support -- basic MIDI only", nullptr },
        { "moog model d", CompatTier::BasicMidi, "No MPE -- basic MIDI, Bend Range in the settings", nullptr },
        { "minimoog model d", CompatTier::BasicMidi, "No MPE -- basic MIDI, Bend Range in the settings", nullptr },
        { "surge xt effects", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "ozone", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "ozone 11", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "neutron", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "neutron 4", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "fabfilter pro-q", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "fabfilter pro-l", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "fabfilter pro-c", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "fabfilter pro-r", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "soundtoys", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "valhalla", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "rc-20", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "soothe", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "soothe2", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "gullfoss", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "limitless", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "saturn", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "saturn 2", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "trash", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "replika", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "raum", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "supercharger", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "fruity", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "fl studio", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "chroma", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "serumfx", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "serum fx", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "shaperbox", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "cableguys shaperbox", CompatTier::NotSynth, "Effect plugin", nullptr },
        { "cthulhu", CompatTier::NotSynth, "MIDI chord/arp generator -- not a synth", nullptr },
        { "xfer cthulhu", CompatTier::NotSynth, "MIDI chord/arp generator -- not a synth", nullptr },
        { "hydrasynth editor", CompatTier::NotSynth, "Hardware editor/librarian -- generates no audio in DAW", nullptr },
        { "asm hydrasynth", CompatTier::NotSynth, "Hardware editor/librarian -- generates no audio in DAW", nullptr },
        { "nexus", CompatTier::Unknown, "", nullptr },
        { "nexus 3", CompatTier::Unknown, "", nullptr },
        { "nexus 4", CompatTier::Unknown, "", nullptr },
        { "icarus 2", CompatTier::Unknown, "Forum claims MPE but official manual has no MPE documentation", nullptr },
        { "icarus 3", CompatTier::Unknown, "Forum claims MPE but official manual has no MPE documentation", nullptr },
        { "tone2 icarus", CompatTier::Unknown, "Forum claims MPE but official manual has no MPE documentation", nullptr },
        { "waldorf iridium", CompatTier::Unknown, "Hardware has MPE; VST3 port unconfirmed", nullptr },
        { "waldorf quantum", CompatTier::Unknown, "Hardware has MPE; VST3 port unconfirmed", nullptr },
};

/** Whole JSON strings only: the word with its enclosing double quotes. */
bool containsQuotedWord (const juce::String& text, const char* const* words)
{
    // Walks the list up to its nullptr terminator, so a list without one would be read past its
    // end. The quotes put around each word stop partial hits: "eq" is not found inside
    // "sequencer", only as a complete string of its own. The comparison is case-sensitive, so the
    // caller has to pass lower-case text to fit the lists below.
    for (auto* w = words; *w != nullptr; ++w)
        if (text.contains ("\"" + juce::String (*w) + "\""))
            return true;

    return false;
}

// Tags that speak for an effect in a module file. They are lower case because classifyBundle
// lowers the file's text before searching it, and an entry with a capital letter would never
// match. The closing nullptr ends the loop in containsQuotedWord and must stay last.
const char* const effectWords[] = { "fx", "effect", "analyzer", "delay", "reverb", "eq", "dynamics", "distortion",
                                     "modulation", "pitch shift", "restoration", "mastering", "filter", "spatial", nullptr };
// One hit from this list overrules any number of hits from effectWords. A module tagged both "Fx"
// and "Generator", for instance, is not called an effect on the strength of its file. Lower case
// and the closing nullptr matter here as well.
const char* const instrumentWords[] = { "instrument", "synth", "sampler", "drum", "piano", "generator", nullptr };

// Gives the place where the module file should be, not a promise that it is there: when neither
// location has it, the path in the bundle's root is returned all the same. The caller has to test
// the result with existsAsFile before opening it.
juce::File moduleInfoFileOf (const juce::File& bundle)
{
    auto file = bundle.getChildFile ("Contents").getChildFile ("Resources").getChildFile ("moduleinfo.json");

    // A directory that happens to bear the file's name counts as missing too, so the root of the
    // bundle is tried in that case as well.
    if (! file.exists() || file.isDirectory())
        file = bundle.getChildFile ("moduleinfo.json");

    return file;
}

/** Finds "key":" from `from` and gives the range of its value; false when the key or the
    value's closing quote is missing. */
bool findQuotedValue (const juce::String& text, const char* key, int from, int& valueStart, int& valueEnd)
{
    // The pattern takes in the colon and the value's opening quote with no blanks between them, so
    // only compact JSON with a string value matches. Since the key is quoted as well, "name" is
    // not found inside a longer key such as "filename".
    const auto pattern = "\"" + juce::String (key) + "\":\"";
    const auto at = text.indexOf (from, pattern);

    if (at < 0)
        return false;

    // In {"name":"Diva"} the eight-character pattern is found at 1, so the value starts at 9 and
    // its closing quote is at 13. The range is half-open, which lets substring (9, 13) give Diva
    // without quotes. An empty value has equal start and end.
    valueStart = at + pattern.length();
    valueEnd = text.indexOfChar (valueStart, '"');
    // indexOfChar gives -1 when no quote follows, as in text that was cut off inside a value. By
    // then both outputs have been written, so callers may use them only after a true return.
    return valueEnd >= 0;
}
} // namespace

// Replaces whatever the map held with the built-in rows, so it can be called again on the same map
// without leaving old entries behind.
void buildKnownSynthTable (KnownSynthMap& table)
{
    // Needed before the loop because emplace on a map with unique keys leaves an existing entry
    // alone; without the clear, old entries would win over the rows. For the same reason the
    // earlier of two rows with one key would be the one kept.
    table.clear();

    // The key is decoded explicitly as UTF-8, as the notes are later in rateByName. Notes and
    // display name come from string literals, so pointers taken from a row stay valid for as long
    // as any map can exist.
    for (const auto& row : knownSynthRows)
        table.emplace (juce::String (juce::CharPointer_UTF8 (row.key)),
                       KnownSynth { static_cast<int> (row.tier), row.notes, row.displayName });
}

// Reads up to maxBytes from the stream in chunks and decodes them as UTF-8. A raised stop flag
// gives an empty string, even if some data has already arrived. The end of the stream or a read
// error gives what was read so far, and input beyond the limit is left unread. With a limit of
// zero or less nothing is read and the text is empty.
juce::String readBoundedText (juce::InputStream& stream, int maxBytes, const std::atomic<bool>& stop)
{
    constexpr int chunkBytes = 16 * 1024;
    juce::MemoryBlock bytes;
    // Starts with room for one chunk and grows only as data arrives, so a small file does not cost
    // a buffer of maxBytes.
    bytes.setSize (static_cast<size_t> (chunkBytes));
    int total = 0;

    while (total < maxBytes)
    {
        // Checked once per chunk, so a stop raised by another thread takes effect between reads; a
        // read already in progress is not interrupted.
        if (stop.load())
            return {};

        // Keeps the last request within the limit. With maxBytes at 40000 and full reads, the
        // requests are 16384, 16384 and 7232 bytes, which bring total to exactly 40000 and end the
        // loop.
        const auto wanted = juce::jmin (chunkBytes, maxBytes - total);

        // Must come before the read, which writes up to wanted bytes starting at offset total.
        // After a short first read of 1000 bytes the next request needs 17384 bytes, more than the
        // initial 16384. setSize keeps the bytes already stored when it enlarges the block.
        if (bytes.getSize() < static_cast<size_t> (total + wanted))
            bytes.setSize (static_cast<size_t> (total + wanted));

        const auto got = stream.read (static_cast<char*> (bytes.getData()) + total, wanted);

        // Zero means the end of the stream and a negative count an error. Both leave the loop with
        // the earlier chunks kept, and without this exit a total that no longer grows would keep
        // the loop running.
        if (got <= 0)
            break;

        // Advances by what actually arrived rather than by wanted, because a stream may deliver
        // less than it was asked for; the next chunk then follows without a gap.
        total += got;
    }

    // The length has to be passed because the buffer has no terminating zero and is usually larger
    // than the data in it.
    return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), total);
}

namespace
{
/** The online list's or the table's rating of the name; false when neither knows it. */
bool rateByName (ScanResult& result, const OnlineCompatMap& online, const KnownSynthMap& table)
{
    // Names in the online map were stored through this same function by
    // parseOnlineCompatibilityList, so both sides of the comparison have the same form.
    const auto name = normalisedPluginName (result.name);

    // The online list is asked first, so its entry replaces the built-in rating for the same
    // plug-in. Any match ends the search: an entry with Unknown tier or empty notes is still taken
    // as it is, and the table is not used to fill the gap.
    if (const auto match = matchPluginName (name, online); match != online.end())
    {
        result.tier = match->second.tier;
        result.notes = match->second.notes;
        return true;
    }

    if (const auto match = matchPluginName (name, table); match != table.end())
    {
        result.tier = match->second.tier;
        // The table keeps raw UTF-8 bytes, while a juce::String made straight from a char pointer
        // expects plain ASCII. Without the CharPointer_UTF8 the warning sign in the "omnisphere 2"
        // hint would be garbled.
        result.notes = juce::String (juce::CharPointer_UTF8 (match->second.notes));
        return true;
    }

    // Reached without touching the result, so the caller has to set both tier and notes itself
    // after a false return.
    return false;
}
} // namespace

// Rates a single plug-in class, for which isEffect already tells effects from instruments, so
// neither the module file nor the cache is needed. Every path leaves both tier and notes set,
// whatever the result held before.
void classifyClass (ScanResult& result, const OnlineCompatMap& online, const KnownSynthMap& table)
{
    // An effect is an effect whatever its name resembles; a rating of NotSynth keeps its own note.
    if (result.isEffect())
    {
        // The order within this condition matters: rateByName writes the tier that the second half
        // then tests. An effect whose name matches "cthulhu" keeps the chord generator note, as
        // that row is NotSynth. One whose name matches a BasicMidi row gets that row's tier and
        // hint for a moment, and the block below replaces both.
        const bool known = rateByName (result, online, table) && result.tier == static_cast<int> (CompatTier::NotSynth);

        if (! known)
        {
            result.tier = static_cast<int> (CompatTier::NotSynth);
            result.notes = kEffectNotes;
        }

        return;
    }

    // For a class that is not an effect the rating is taken as it comes, even NotSynth.
    if (! rateByName (result, online, table))
    {
        result.tier = static_cast<int> (CompatTier::Unknown);
        // Clears any note left in the result from before, so that an Unknown tier does not appear
        // with an old hint.
        result.notes = {};
    }
}

// Rates a whole bundle from its path and name, without asking isEffect. The sources are tried in a
// fixed order and the first that decides ends the search: name rating, module file, effect cache,
// and finally Unknown. The last three can only tell an effect from an undecided case; only a name
// match can yield MpeReady or BasicMidi.
void classifyBundle (ScanResult& result, const OnlineCompatMap& online, const KnownSynthMap& table,
                     const ScanCacheFiles::FxCache& fxCache, const std::atomic<bool>& stop)
{
    // A name match settles the matter even when its tier is Unknown. The "nexus" rows, for
    // example, end here with an empty note, and neither the disk nor the cache is consulted.
    if (rateByName (result, online, table))
        return;

    // Many bundles have no such file, and a result.path that is itself a plain file has no
    // children; both cases simply move on to the cache.
    if (const auto info = moduleInfoFileOf (juce::File (result.path)); info.existsAsFile())
    {
        juce::FileInputStream in (info);

        // A file that exists but cannot be opened is treated like a missing one, and the cache
        // gets its turn.
        if (in.openedOk())
        {
            // Lowering the text turns a tag such as "Fx" into "fx", the form the word lists use.
            // If stop was raised, the text is empty, no word is found and control passes on to the
            // cache.
            const auto text = readBoundedText (in, kMaxModuleInfoBytes, stop).toLowerCase();

            // The file describes the bundle as a whole and is searched as plain text, not parsed
            // class by class. A bundle that lists an instrument next to its effect version holds
            // words from both lists, so the file alone must not turn it into an effect. Such a
            // bundle stays undecided here and goes on to the cache.
            if (containsQuotedWord (text, effectWords) && ! containsQuotedWord (text, instrumentWords))
            {
                result.tier = static_cast<int> (CompatTier::NotSynth);
                result.notes = kEffectNotes;
                return;
            }
        }
    }

    // Only a recorded effect is acted on; any other answer from the cache falls through to Unknown
    // rather than being read as proof of an instrument.
    if (fxCache.lookup (result.path) == ScanCacheFiles::FxCache::Kind::fx)
    {
        result.tier = static_cast<int> (CompatTier::NotSynth);
        result.notes = kEffectNotes;
        return;
    }

    result.tier = static_cast<int> (CompatTier::Unknown);
    result.notes = {};
}

// Maps the tier words of the online list to the integers kept in the results. The comparison is
// exact and case-sensitive, so "Verified", an empty word or a word added to the list later gives
// Unknown instead of failing the whole list.
int tierOfOnlineWord (const juce::String& word)
{
    if (word == "verified")   return static_cast<int> (CompatTier::MpeReady);
    if (word == "compatible") return static_cast<int> (CompatTier::BasicMidi);
    if (word == "not_synth")  return static_cast<int> (CompatTier::NotSynth);
    return static_cast<int> (CompatTier::Unknown);
}

// Picks the entries out by searching for keys rather than by parsing JSON, and relies on compact
// text in which each entry gives its name, then its tier, then any notes. Text without a match
// gives an empty map, and text that breaks off part way still yields the entries completed before
// the break.
OnlineCompatMap parseOnlineCompatibilityList (const juce::String& text)
{
    OnlineCompatMap entries;
    int pos = 0;

    // Each round starts at pos and ends by moving it past a tier value, so the loop always
    // advances and stops once no further name and tier can be found.
    for (;;)
    {
        int nameStart = 0, nameEnd = 0, tierStart = 0, tierEnd = 0;

        if (! findQuotedValue (text, "name", pos, nameStart, nameEnd))
            break;

        // Searching from nameEnd keeps the tier behind the name it belongs to. A name without any
        // tier after it is dropped, since there would be nothing to rate it with.
        if (! findQuotedValue (text, "tier", nameEnd, tierStart, tierEnd))
            break;

        juce::String notes;
        int notesStart = 0, notesEnd = 0;

        // Notes are optional, so a failed search does not end the loop as it does for name and
        // tier. An empty value has equal bounds and leaves notes as the empty string it already
        // is.
        if (findQuotedValue (text, "notes", tierEnd, notesStart, notesEnd) && notesEnd > notesStart)
            notes = text.substring (notesStart, notesEnd);

        const auto name = normalisedPluginName (text.substring (nameStart, nameEnd));
        // Assignment through the index lets a later entry replace an earlier one when both names
        // normalise to the same key, so the last one in the list wins.
        entries[name] = OnlineCompatEntry { tierOfOnlineWord (text.substring (tierStart, tierEnd)), notes };
        // Taken from the tier because that value is certain to have been found at this point.
        // notesEnd may be 0 when there was no notes key or -1 when its closing quote was missing,
        // and resuming from there would send the loop back to the start of the text.
        pos = tierEnd;
    }

    return entries;
}
