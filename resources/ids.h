// resources/ids.h - the names of every control, menu command and dialog the program refers to.
//
// The templates (resources/*_dialog.cpp), the command and enabling tables of the shell, the
// dialogs' own code and the tests all use these names, never the bare numbers. A menu command and
// the main-window button with the same effect share one row of the shell's command table.
#pragma once

// --- Dialogs opened by number (the shell's DialogTable; also CurrentDialog while one is open)
enum : int {
  kDlgAbout = 0, kDlgPatchSend = 1, kDlgPatchGet = 2, kDlgPatchSave = 3, kDlgPatchLoad = 4,
  kDlgMain = 5, kDlgDatabase = 6, kDlgInput = 7, kDlgGetGroup = 8, kDlgOptions = 9,
  kDlgBankRun = 10, kDlgSendGroup = 11, kDlgFind = 12, kDlgCompare = 13, kDlgSyxExport = 14,
  kDlgSyxReport = 15,
  kDialogCount = 16,
};

// --- Menu commands of the main window
enum : int {
  kMenuAbout = 101, kMenuExit = 102, kMenuNew = 103, kMenuOpen = 104, kMenuSave = 105,
  kMenuSaveAs = 106, kMenuLoadPatch = 121, kMenuSavePatch = 122, kMenuGetPatch = 131,
  kMenuSendPatch = 132, kMenuReceiveAll = 133, kMenuSendGroup = 134, kMenuUndoWrite = 135,
  kMenuEditor = 141, kMenuDatabase = 150, kMenuPort = 189,
  kMenuImportPcg = 190, kMenuDumpNames = 191, kMenuTestConnection = 192, kMenuManual = 197,
  kMenuKeyboard = 198, kMenuDutchManual = 199,
  // The Database menu's Find, Compare and SysEx file commands.
  kMenuFind = 123, kMenuCompare = 124, kMenuExportPatchSyx = 125, kMenuExportGroupSyx = 126,
  kMenuImportSyx = 127,
};

// --- Timers of the main window
enum : unsigned {
  kTimerRecovery = 1,          // keeps the recovery file in step with what is unsaved
  kRecoveryIntervalMs = 2000,  // how often: a change is kept within this time
};

// --- Main window: buttons, fields, labels and group boxes
enum : int {
  kIdLoadPatch = 401, kIdSavePatch = 402, kIdGetPatch = 403, kIdSendPatch = 404,
  kIdEditor = 410, kIdKeyboard = 497, kIdOpenFile = 431, kIdSaveFile = 430, kIdNewFile = 442,
  kIdExit = 427,
  kIdPatchName = 301, kIdGroupLabel = 302, kIdPatchGroup = 303, kIdFileName = 305,
  kIdGroupCount = 306, kIdProgramCount = 307, kIdFileBox = 308, kIdFileNameLabel = 309,
  kIdGroupCountLabel = 310, kIdProgramCountLabel = 311, kIdCommentLabel = 320,
  kIdPatchComment = 322, kIdPatchNameLabel = 351, kIdPatchBox = 352,
};

// --- Options dialog
enum : int {
  kIdCom1 = 101, kIdCom2 = 102, kIdCom3 = 103, kIdCom4 = 104, kIdMidiDriver = 105,
  kIdPortBox = 106,  // its own id, so that every lookup of kIdMidiDriver finds the radio button
  kIdMidiInList = 1741, kIdMidiOutList = 17452,
  kIdBackupBeforeWrite = 130,  // check box: every slot is received into the library before it is written
};

// --- Send patch ("PatchSend") and Get patch ("PatchGet"): program number, its step buttons, Listen
enum : int {
  kIdSendNumber = 210, kIdSendLower = 211, kIdSendHigher = 212, kIdSendName = 215, kIdSendListen = 227,
  kIdGetBankGM = 231, kIdGetBankA = 232, kIdGetLower = 233, kIdGetHigher = 234, kIdGetNumber = 235,
  kIdGetProgramBox = 236, kIdGetListen = 245,
  kCmdListenAtRest = 248,  // posted by a step button to its dialog: let the number shown by then sound
};

// --- A long run with its progress ("BankRun") and Send group ("SendGroup")
enum : int {
  kIdBankRunText = 651,                     // what the run does now
  kIdSendGroupList = 661, kIdSendGroupFirst = 662, kIdSendGroupRange = 663,
  kCmdBankStep = 670,  // posted by a run to its dialog: the next program, once the user's input has been taken
};

// --- About dialog
enum : int { kIdVersionLine1 = 201, kIdVersionLine2 = 202 };

// --- Manual viewer
enum : int {
  kIdManualText = 501,
  kManualColumns = 80,  // characters a row of the viewer's list shows
};

// --- Fader popup: its client area and what sits in it (child ids)
enum : int { kIdFaderClient = 1, kIdFaderKnob = 2, kIdFaderTitle = 3, kIdFaderValue = 4 };

// --- Envelope graph: the child id of every graph in its editor window
enum : int { kIdEnvelopeGraph = 0 };

// --- Load patch ("PatchLoad") and Save patch ("PatchSave")
enum : int {
  kIdLoadGroupList = 271, kIdLoadProgramList = 272, kIdLoadComment = 273,
  kIdSaveGroupCombo = 251, kIdSaveComment = 252, kIdSaveProgramCombo = 253,
};

// --- Database ("DBMisc"), its group buttons 608 to 610 and program buttons 605 to 607
enum : int {
  kIdDbComment = 601, kIdDbGroupList = 602, kIdDbProgramList = 603, kIdDbMerge = 604,
  kIdDbRenameProgram = 605, kIdDbMoveProgram = 606, kIdDbDeleteProgram = 607,
  kIdDbDeleteGroup = 608, kIdDbNewGroup = 609, kIdDbRenameGroup = 610,
};

// --- Input ("Input") and Select Group ("GetGroup")
enum : int { kIdInputPrompt = 621, kIdInputText = 622, kIdGroupCombo = 641 };

// --- Find ("Find"): the text, the programs holding it, their count
enum : int { kIdFindText = 651, kIdFindList = 652, kIdFindCount = 653 };

// --- Compare ("Compare"): a program picked as in Load patch, and the differences
enum : int {
  kIdCompareGroupList = 661, kIdCompareProgramList = 662, kIdCompareList = 663, kIdCompareHeading = 664,
};

// --- Export group to SysEx file ("SyxExport") and the import report ("SyxReport")
enum : int { kIdExportGroupList = 671, kIdExportSlot = 672, kIdReportList = 681 };

// --- Commands a dialog posts to itself (no control has these ids)
enum : int {
  kCmdAudition = 690,  // let the program picked last sound, once the picks have come to rest
};

// --- Editor windows ("Global_edit", "Oscillator1", "Oscillator2", "Effects_edit")
// A window's parameter controls count up from 3000 in the order of its parameter rows, so a
// control's id names its row (editor/program_table.h); the label in front of a control has the
// control's id minus 1000 (LabelOf). The names below list every parameter control of each window.
constexpr int LabelOf(int control) { return control - 1000; }

// Buttons of the four windows.
enum : int {
  kIdOsc1Paste = 1801, kIdOsc1Copy = 1802, kIdOsc1Mute = 1803,
  kIdOsc2Copy = 1804, kIdOsc2Paste = 1805, kIdOsc2Mute = 1806,
  kIdEffectsCopy = 1807, kIdEffectsPaste = 1808,
  kIdGlobalPaste = 1809, kIdGlobalCopy = 1810,
  kIdExitEditor = 1900,
  // The Edit menu of every editor window.
  kIdEditUndo = 1811, kIdEditRedo = 1812, kIdEditCompare = 1813,
  kIdSoundNumber = 4000,  // an oscillator's sound list position as a number, beside the list
};

// Global: rows 0 to 26.
enum : int {
  kIdSingle = 3000, kIdDouble, kIdDrums,
  kIdVdfMgWave, kIdVdfMgOsc1, kIdVdfMgOsc2, kIdVdfMgKeySync, kIdVdfMgFreq, kIdVdfMgDelay, kIdVdfMgIntens,
  kIdAtPitch, kIdAtCutoff, kIdAtVdfMg, kIdAtVdaLevel,
  kIdPegStartLevel, kIdPegAttackTime, kIdPegAttackLevel, kIdPegDecayTime, kIdPegReleaseTime,
  kIdPegReleaseLevel, kIdPegVelTime, kIdPegVelInt,
  kIdBendRange, kIdBendVdfSweep, kIdStickVdfMg, kIdHold, kIdMonophonic,
};
static_assert(kIdMonophonic == 3026);

// Oscillator 1 (rows 27 to 90) and Oscillator 2 (rows 91 to 157, the last three its own).
enum : int {
  kIdOscSound = 3000, kIdOscOctave, kIdOscLevel, kIdOscPan, kIdOscSendC, kIdOscSendD,
  kIdMgWave, kIdMgFreq, kIdMgKtrkFreq, kIdMgAtJsFreq, kIdMgIntens, kIdMgAtInt, kIdMgJsInt,
  kIdMgDelay, kIdMgFadeIn, kIdMgKeySync, kIdOscPitchEg,
  kIdVdfAttackTime, kIdVdfAttackLevel, kIdVdfDecayTime, kIdVdfBreakPoint, kIdVdfSlopeTime,
  kIdVdfSustainLevel, kIdVdfReleaseTime, kIdVdfReleaseLevel,
  kIdVdfEgInt, kIdVdfCutoff, kIdVdfColor,
  kIdVdfKtrkTime, kIdVdfKtrkCutoff, kIdVdfKtrkKey, kIdVdfKtrkMode,
  kIdVdfKtrkAt, kIdVdfKtrkDt, kIdVdfKtrkSt, kIdVdfKtrkRt,
  kIdVdfVelTime, kIdVdfVelEgInt, kIdVdfVelColor, kIdVdfVelAt, kIdVdfVelDt, kIdVdfVelSt, kIdVdfVelRt,
  kIdVdaAttackTime, kIdVdaAttackLevel, kIdVdaDecayTime, kIdVdaBreakPoint, kIdVdaSlopeTime,
  kIdVdaSustainLevel, kIdVdaReleaseTime,
  kIdVdaKtrkTime, kIdVdaKtrkLevel, kIdVdaKtrkKey, kIdVdaKtrkMode,
  kIdVdaKtrkAt, kIdVdaKtrkDt, kIdVdaKtrkSt, kIdVdaKtrkRt,
  kIdVdaVelTime, kIdVdaVelLevel, kIdVdaVelAt, kIdVdaVelDt, kIdVdaVelSt, kIdVdaVelRt,
  kIdOscInterval, kIdOscDetune, kIdOscDelay,
};
static_assert(kIdVdaVelRt == 3063 && kIdOscDelay == 3066);

// Effects: rows 158 to 192. Each effect has eleven slots whose meaning follows its type: nine
// number fields (slot 0 to 8) and the two wave buttons.
enum : int {
  kIdEff1Type = 3000, kIdEff1ModSource, kIdEff1ModAmount, kIdEff1Slot0,
  kIdEff1Sine = kIdEff1Slot0 + 9, kIdEff1Triangle,
  kIdEff2Type, kIdEff2ModSource, kIdEff2ModAmount, kIdEff2Slot0,
  kIdEff2Sine = kIdEff2Slot0 + 9, kIdEff2Triangle,
  kIdRouting0, kIdRouting1, kIdRouting2, kIdRouting3,  // Pan 3 and Pan 4, or Parallel 3's four levels
  kIdPlacement, kIdEff1On, kIdEff2On,
};
static_assert(kIdEff2Type == 3014 && kIdRouting0 == 3028 && kIdEff2On == 3034);
