// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// All program-wide state of one running program. Tests make their own.
#include "base/FontGeometry.h"
#include "base/MainView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillet {

class PortIo;
class SerialService;

inline constexpr int kFontRows = 24;
inline constexpr int kFontCols = 12;
inline constexpr int kCareerSlots = 6;

// The parameter block that follows ESC Z in the NV user memory clear command.
// The printer checks it before it erases anything, so it is sent exactly as
// held; the settings file may name another for printers that expect one.
inline constexpr std::array<uint8_t, 20> kDefaultNvClearParameter{
    0x4E, 0x56, 0x55, 0x53, 0x45, 0x52, 0x2D, 0x43, 0x4C, 0x45,
    0x41, 0x52, 0x00, 0x01, 0x00, 0x00, 0xA5, 0x5A, 0xC3, 0x3C};

// Values of Program::Interface, as the settings file knows them.
inline constexpr int kInterfaceParallel = 0;
inline constexpr int kInterfaceSerial = 1;

// The title box's observable state; its logic lives with start-up.
struct TitleView {
    std::string LblMessage;
    std::string LblVersion = "Version x.xx";
    bool CmdRETVisible = true;
    Rgb background{192, 192, 192};
    std::string LblCopyright; // the legal notice line
};

// The mode a caller opens a dialog in.
enum class DialogMode {
    None,
    StartUp,  // the title box at start-up
    Download, // the write dialog sends the glyphs
    Clear,    // the write dialog clears the NV memory
};

// Which NV command pair the printer understands.
enum class CommandPair {
    Current, // FS g 3 (write) and FS g 4 (read)
    Old,     // FS g 1 and FS g 2
};

// Every field of the program; Program keeps its main window showing them.
struct ProgramState {
    // The folder of the program file: the port library is bound only from here.
    std::string ProgramFolder;
    // Where the settings file, the model table, the scratch file and the lock
    // live: the program folder, or the user's folder for an installed copy.
    // Empty means the program folder.
    std::string DataFolder;
    const std::string& FilesFolder() const {
        return DataFolder.empty() ? ProgramFolder : DataFolder;
    }

    // FontData: 129 slots x 25 rows; row 0 holds the two EditMarks.
    std::array<std::array<std::string, 25>, kCellCount> FontData;
    int SelectedIndex = kDummySlot;
    int CurrentFont = 0;
    bool ModifiedFlag = false;
    // A file was loaded or a glyph changed since New: the glyphs belong to the
    // model in force and no other model may be chosen for them.
    bool ModelFixed = false;
    // Start-up failed: only Exit is left.
    bool Locked = false;

    // Model state in force.
    FontGeometry FontAGeometry, FontBGeometry;
    bool HasFontB = true;
    bool RowScanFlag = false;
    bool MsbFirst = true;
    std::array<uint8_t, 4> StartAddress{0x00, 0x60, 0x00, 0x00};
    std::array<uint8_t, 2> DataLength{0x80, 0x1F};
    int SizeW = 12, SizeH = 24, StdW = 10, StdH = 21;
    int BytesW = 12, BytesH = 3;

    std::string CurrentFilePath;

    // Model table: entries 1..16 (index 0 unused).
    std::array<std::string, kModelTableSize + 1> ModelTable;
    int ModelCount = 0;
    int CurrentModel = 1;

    // A message or a path for the next dialog.
    std::string DialogText;
    DialogMode Dialog = DialogMode::None;
    bool CancelFlag = false;

    // Interface configuration and settings.
    int Interface = kInterfaceSerial;
    int COMPort = 1;
    int LPTPort = 1;
    int LptBase = 888;
    int COMBaud = 192;
    int COMParity = 0;
    int COMComm = 0;
    bool DTRSignal = true, BUSYSignal = true, PESignal = true, FAULTSignal = true;
    bool SELECTSignal = false, LPTBidirection = false;
    bool SigDtrBusy = true, SigBusy = true, SigPE = true, SigFault = true, SigNotSelect = true;
    int WaitTime = 5;
    std::array<uint8_t, 20> NvClearParameter = kDefaultNvClearParameter;
    // The signal display's rate is the main window's timer interval itself.
    int& SignalInterval() { return Main.TmrIFSignal.intervalMs; }
    int SignalInterval() const { return Main.TmrIFSignal.intervalMs; }

    std::array<std::string, kCareerSlots> CareerList;
    int CareerCount = 0;

    // Transfer flags shared by the links and the transfer dialogs.
    bool SendError = false;
    bool StopRequested = false;
    // The signals named by the link's last question that was not answered
    // Yes ("Busy", "Busy(DTR)", "Offline", ...); emptied before each text.
    std::vector<std::string> TroubleSignals;
    // Set > "&Quick Reading": uploads read at the printer's pace.
    bool QuickReading = false;
    // Set > "&Old Version"; not kept in the settings file.
    CommandPair CommandVariant = CommandPair::Current;
    // View > "Interface &Signal": the signal labels follow the printer.
    bool SignalMonitorOn = true;
    // View > "Sa&mple text": the strip under the grid, its text and the
    // side of one printer's dot there, in pixels.
    bool SampleLineOn = false;
    std::string SampleText;
    int SampleDotPixels = 3;
    // The print dialog's option to add each glyph at the printer's true size.
    bool ProofTrueSize = false;
    // File > Import from picture's last choices, kept in the settings file:
    // the folder its chooser opens in, the picture last imported, its cells
    // (across x down) and how grey becomes black.
    struct PictureChoices {
        std::string folder, picture;
        int across = 1, down = 1;
        bool dither = false;
        int thresholdPercent = -1; // -1: one from the picture's histogram
        bool invert = false;
        friend bool operator==(const PictureChoices&, const PictureChoices&) = default;
    };
    PictureChoices PictureImport;
    // Cells a verify found different from the printer, or not read back, by
    // slot and font; cleared by the next edit or load of the cell and by the
    // next verify.
    std::array<std::array<bool, 2>, kCellCount> VerifyMark{};

    // The cell clipboard: rows 1..24 (index 0 unused), shared with the glyph editor.
    std::array<std::string, kFontRows + 1> ClipBuffer;

    // Another copy of the program from the same folder was running at start.
    bool PrevInstance = false;

    // Printer link services, made on first use (tests put their own here).
    std::shared_ptr<PortIo> PortLibrary;
    std::shared_ptr<SerialService> MSComm;
    // Device of serial port n at index n - 1.
    std::array<std::string, 4> COMDevice{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
    // The kernel's device of parallel port n at index n - 1 ("/dev/parport0");
    // empty: the port's registers directly, or the kernel's device at its base.
    std::array<std::string, 3> LPTDevice;

    MainView Main;
    TitleView Title;

    const FontGeometry& Geometry(int font) const {
        return font == 0 ? FontAGeometry : FontBGeometry;
    }
    char EditMark(int slot, int font) const;
    void SetEditMark(int slot, int font, char mark);
    // A glyph of the set changed: it needs saving and fixes the model.
    void GlyphsChanged() {
        ModifiedFlag = true;
        ModelFixed = true;
    }
};

struct Program : ProgramState {
    Program() { Main.ShowStateOf(this); }
    Program(const Program& other) : ProgramState(other) { Main.ShowStateOf(this); }
    Program& operator=(const Program& other) {
        ProgramState::operator=(other);
        Main.ShowStateOf(this);
        return *this;
    }
};

inline constexpr const char* kCrLf = "\r\n";

} // namespace quillet
