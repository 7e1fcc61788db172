// editor/choice_lists.cpp - the names shown in the editor's drop-down lists; a list row's value
// is its position in the list. Each list ends in an empty entry.
#include "editor/program_table.h"

// Holds the display texts behind the list rows; there are no functions here, just constant arrays
// of string literals. For an ordinary list row the codec adds the row's bias to the stored field,
// and the sum is the position in one of these arrays. Order is therefore part of the data format:
// inserting, removing or sorting names would relabel stored programs and change what a selection
// writes. Each array is sized as its count plus one, so counts and names have to change together.
// Too many names fail to compile, but too few compile and leave null pointers at the end.
const char* const RomSoundNames[kRomSoundCount + 1] = {
    /*   0 */ "A. Piano 1", "A. Piano 1 LP", "A. Piano 2", "E. Piano 1", "E. Piano 1 LP",
    /*   5 */ "E. Piano 2", "E. Piano 2 LP", "Soft EP", "Soft EP LP", "Hard EP",
    /*  10 */ "Hard EP LP", "PianoPad 1", "PianoPad 2", "Clav", "Clav LP",
    /*  15 */ "Harpsicord", "Harpsicord LP", "PercOrgan 1", "PercOrgan 1 LP", "PercOrgan 2",
    /*  20 */ "PercOrgan 2 LP", "Organ 1", "Organ 1 LP", "Organ 2", "Organ 2 LP",
    /*  25 */ "Organ 3", "Organ 4", "Organ 5", "RotaryOrg 1", "RotaryOrg 2",
    /*  30 */ "PipeOrgan 1", "PipeOrgan 1 LP", "PipeOrgan 2", "PipeOrgan 2 LP", "PipeOrgan 3",
    /*  35 */ "PipeOrgan 3 LP", "Musette", "Musette V", "Bandneon", "Bandneon LP",
    /*  40 */ "Accordion", "Accordion LP", "Harmonica", "G. Guitar", "G. Guitar LP",
    /*  45 */ "F. Guitar", "F. Guitar LP", "F. Guitar V", "A. Guitar Harm", "E. Guitar 1",
    /*  50 */ "E. Guitar 1 V", "E. Guitar 2", "E. Guitar 3", "MuteGuitar", "Funky Guitar",
    /*  55 */ "Funky Guitar V", "E. Guitar Harm", "DistGuitar", "DistGuitar LP", "DistGuitar V",
    /*  60 */ "Over Drive", "Over Drive LP", "Over Drive F4", "MuteDstGuitar", "MuteDstGuitar V",
    /*  65 */ "PowerChord", "PowerChord V", "OverDriveChord", "Guitar Slide", "Guitar Slide V",
    /*  70 */ "Sitar 1", "Sitar 2", "Sitar 2 LP", "Santur", "Bouzouki",
    /*  75 */ "Bouzouki LP", "Banjoe", "Shamisen", "Koto", "Uood",
    /*  80 */ "Harp", "MandlinTrem", "A. Bass 1", "A. Bass 1 LP", "A. Bass 2",
    /*  85 */ "A. Bass 2 LP", "E. Bass 1", "E. Bass 1 LP", "E. Bass 2", "E. Bass 2 LP",
    /*  90 */ "Pick Bass 1", "Pick Bass 1 LP", "Pick Bass 2", "Fretless", "Fretless LP",
    /*  95 */ "Slap Bass 1", "Slap Bass 2", "Slap Bass 2 LP", "Slap Bass 3", "Synth Bass 1",
    /* 100 */ "Synth Bass 1 LP", "Synth Bass 2", "Synth Bass 2 LP", "House Bass", "FM Bass",
    /* 105 */ "FM Bass LP", "Kalimba", "Music Box", "Music Box LP", "Log Drum",
    /* 110 */ "Marimba", "Xylophone", "Vibe", "Celesta", "Glocken",
    /* 115 */ "Bright Bell", "Bright Bell LP", "Metal Bell", "Metal Bell LP", "Gamelan",
    /* 120 */ "Pole", "Pole LP", "TGubular", "Split Drum", "Split Bell",
    /* 125 */ "Flute", "Pan Flute", "Pan Flute LP", "Shakuhachi", "Shakuhachi LP",
    /* 130 */ "Bottle", "Recorder", "Ocarina", "Oboe", "English Horn",
    /* 135 */ "English Horn LP", "Basoon Oboe", "Basoon Oboe LP", "Clarinet", "Clarinet LP",
    /* 140 */ "Bari Sax", "Bari Sax LP", "Tenor Sax", "Tenor Sax LP", "Alto Sax",
    /* 145 */ "Alto Sax LP", "SopranoSax", "SopranoSax LP", "Tuba", "Tuba LP",
    /* 150 */ "Horn", "FlugelHorn", "Trombone 1", "Trombone 2", "Trumpet",
    /* 155 */ "Trumpet LP", "Mute Trumpet", "Mute Trumpet LP", "Brass 1", "Brass 1 LP",
    /* 160 */ "Brass 2", "Brass 2 LP", "String Ens.", "String Ens. V1", "String Ens. V2",
    /* 165 */ "String Ens. V3", "AnaStrings", "PWM", "Violin", "Cello",
    /* 170 */ "Cello LP", "Pizzicato", "Voice", "Choir", "Soft Choir",
    /* 175 */ "Air Vox", "Doo Voice", "Doo Voice LP", "Syn Vox", "Syn Vox LP",
    /* 180 */ "White Pad", "Ether Bell", "Ether Bell LP", "Mega Pad", "Spectrum 1",
    /* 185 */ "Spectrum 2", "Stadium", "Stadium NT", "Brush Noise", "Brush Noise NT",
    /* 190 */ "Steel Drum", "Steel Drum LP", "BrushSwirl", "Belltree", "Belltree NT",
    /* 195 */ "Belltree V NT", "Tri Roll", "TriRoll NT", "Telephone", "Telephone NT",
    /* 200 */ "Clicker", "Clicker NT", "Crickets 1", "Crickets 1 NT", "Crickets 2",
    /* 205 */ "Crickets 2 NT", "Magic Bell", "Sporing", "Rattle", "Kava 1",
    /* 210 */ "Kava 2", "Fever 1", "Fever 2", "Zappers 1", "Zappers 2",
    /* 215 */ "Bugs", "Surfy", "SleighBell", "Elec Beat", "Idling",
    /* 220 */ "EthnicBeat", "Taps", "Tap 1", "Tap 2", "Tap 3",
    /* 225 */ "Tap 4", "Tap 5", "Orch Hit", "Snare Rl/Ht", "Syn Snare",
    /* 230 */ "Rev Snare", "Power Snare", "Orch Perc", "Crash Cym", "Crash Cym LP",
    /* 235 */ "Crash Sym LP NT", "China Cym", "Splash Sym", "Orch Crash", "Tite HH",
    /* 240 */ "Tite HH NT", "Bell Ride", "Ping Ride", "Timpani", "Timpani LP",
    /* 245 */ "Cabasa", "Cabasa NT", "Agogo", "Cow Bell", "Low Bongo",
    /* 250 */ "Claves", "Timbale", "WoodBlock 1", "WoodBlock 2", "WoodBlock 3",
    /* 255 */ "Taiko Hit", "Syn Claves", "Melo Tom", "ProccesTom", "Syn Tom 1",
    /* 260 */ "Syn Tom 2", "Vocal Snare", "Zap 1", "Zap 2", "Fret Zap 1",
    /* 265 */ "Fret Zap 2", "Vibla Slap", "Indust", "Thing", "Thing NT",
    /* 270 */ "Finger Snap", "Finger Snap NT", "Tambourine", "Hand Clap", "HandClap NT",
    /* 275 */ "Gun Shot", "Castanet", "Castanet NT", "Snap", "Snap NT",
    /* 280 */ "Gt Scratch", "Side Stick", "Side Stick NT", "Timbale Side", "Timbale Side NT",
    /* 285 */ "Syn Rim", "Syn Rim NT", "Open HH", "Open Syn HH", "Close Syn HH",
    /* 290 */ "Sagat", "Sagat NT", "Sagatty", "Sagatty NT", "Jingle Bell",
    /* 295 */ "Taiko", "Slap Bongo", "Open Conga", "Slap Conga", "Palm Conga",
    /* 300 */ "Mute Conga", "Tabla 1", "Tabla 2", "Maracas", "SynMaracas",
    /* 305 */ "SynMaracas NT", "Mute Triangle", "Open Triangle", "Guiro", "Guiro LP",
    /* 310 */ "Scratch Hi", "Scratch Hi NT", "Scratch Lo", "Scratch Lo NT", "Scratch Double",
    /* 315 */ "Scratch Double NT", "Mini 1a", "Digital 1", "VS 102", "VS 48",
    /* 320 */ "VS 52", "VS 58", "VS 71", "VS 72", "VS 88",
    /* 325 */ "VS 89", "13 - 35", "DWGS Organ 1", "DWGS Organ 2", "DWGS E. Piano",
    /* 330 */ "Saw", "Square", "Ramp", "Pulse 25%", "Pulse 8%",
    /* 335 */ "Pulse 4%", "Syn Sine", "Sine", "DJ Kit 1", "DJ Kit 2",
    "",
};

// Used for oscillator 1's sound row while DrumKitsShown is set. Here the position is not the
// stored number: the codec converts with DrumKitPosition on reading and DrumKitStoredValue on
// writing, because the kit numbers 0, 1 and 8-15 have a gap. Those ten numbers match the ten names
// at positions 0-9. A number in the gap, such as 5, has no name here and reads as no kit chosen.
const char* const DrumKitNames[kDrumKitCount + 1] = {
    /* 0 */ "Drum Kit A1", "Drum Kit A2", "ROM Drum Kit 1", "ROM Drum Kit 2", "ROM Drum Kit 3",
    /* 5 */ "ROM Drum Kit 4", "ROM Drum Kit 5", "ROM Drum Kit 6", "ROM Drum Kit 7",
    /* 9 */ "Rom Drum Kit 8", "",
};

// The two square entries are separate values, 3 and 5, with Random at 4 between them. Grouping
// them would look tidier, but a row value of 4 would then read as a square wave.
const char* const MgWaveformNames[kMgWaveformCount + 1] = {
    "Triangle", "Saw Up", "Saw Down", "Square 1", "Random", "Square 2", "",
};

// Four choices at positions 0-3. The closing entry sits at 4, which the count leaves out, so it is
// not a choice.
const char* const KeyTrackModeNames[kKeyTrackModeCount + 1] = {
    "Off", "Low", "High", "All", "",
};

// The positions run from one side through the centre to the other: 1-15 are A with the number 16 -
// position, 16 is the centre, and 17-31 are B with the number position - 16. So 5 is "A 11" and 20
// is "B 4". Position 0 stands outside that scale. PT_PAN rows do not use these names; they run
// over 0-101 and get their text from PanText.
const char* const PanNames[kPanCount + 1] = {
    /*   0 */ "Off", "A 15", "A 14", "A 13", "A 12",
    /*   5 */ "A 11", "A 10", "A 9", "A 8", "A 7",
    /*  10 */ "A 6", "A 5", "A 4", "A 3", "A 2",
    /*  15 */ "A 1", "CNT", "B 1", "B 2", "B 3",
    /*  20 */ "B 4", "B 5", "B 6", "B 7", "B 8",
    /*  25 */ "B 9", "B 10", "B 11", "B 12", "B 13",
    /*  30 */ "B 14", "B 15",
    "",
};

// Pipe lengths as on an organ: each step halves the length and so raises the pitch by an octave.
// Position 0 is 32 feet and position 2 is 32 / 4 = 8 feet.
const char* const OctaveNames[kOctaveCount + 1] = {
    "32'", "16'", "8'", "4'", "",
};

// Positions run from 0 to 47, and the margin gives the first position of each line, so "Stereo
// Delay" is 12 + 1 = 13. A row value of 48 or more has no name; ViewParameterValue turns it into
// -1 rather than let it index past the end.
const char* const EffectTypeNames[kEffectTypeCount + 1] = {
    /*   0 */ "No Effect", "Hall", "Ensemble Hall", "Concert Hall",
    /*   4 */ "Room", "Large Room", "Live Stage", "Wet Plate",
    /*   8 */ "Dry Plate", "Spring Reverb", "Early Reflection 1", "Early Reflection 2",
    /*  12 */ "Early Reflection 3", "Stereo Delay", "Cross Delay", "Dual Mono Delay",
    /*  16 */ "Multi Tap Delay 1", "Multi Tap Delay 2", "Multi Tap Delay 3", "Stereo Chorus 1",
    /*  20 */ "Stereo Chorus 2", "Quad Chorus", "Crossover Chorus", "Harmonic Chorus",
    /*  24 */ "Symphonic Ens.", "Flanger 1", "Flanger 2", "Crossover Flanger",
    /*  28 */ "Exciter", "Enhancer", "Distortion", "Over Drive",
    /*  32 */ "Stereo Phaser 1", "Stereo Phaser 2", "Rotary Speaker", "Auto Pan",
    /*  36 */ "Tremolo", "Parametric EQ", "Chorus-Delay", "Flanger-Delay",
    /*  40 */ "Delay/Hall", "Delay/Room", "Delay/Chorus", "Delay/Flanger",
    /*  44 */ "Delay/Distortion", "Delay/Over Drive", "Delay/Phaser", "Delay/Rotary Sp.",
    "",
};

// Serial takes position 0, so the number in each parallel name equals its position.
const char* const PlacementNames[kPlacementCount + 1] = {
    "Serial", "Parallel 1", "Parallel 2", "Parallel 3", "",
};

// Position 0 means no source, and the sources follow at 1-6. The two pedals are separate values, 4
// and 5.
const char* const ModSourceNames[kModSourceCount + 1] = {
    "None", "Mod Wheel", "Stick Down", "After Touch", "Pedal 1", "Pedal 2", "VDA EG", "",
};
