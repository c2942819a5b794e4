// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The model registration window: adds, overwrites, reorders and deletes the
// registered printer models on a working copy of the model table, which
// File > Save stores in the model table file.
#include "base/Canvas.h"
#include "base/FontGeometry.h"
#include "base/Host.h"
#include "base/Tr.h"

#include <array>
#include <string>
#include <vector>

namespace quillet {

struct Program;
struct ModelFields;

// A fixed drop-down list of the numbers first..last; its value is first plus
// the selected position.
struct NumberList {
    int first = 0;
    int last = 0;
    int ListIndex = 0;

    int Count() const { return last - first + 1; }
    int Value() const { return first + ListIndex; }
    bool Holds(int value) const { return value >= first && value <= last; }
    void Select(int value) { ListIndex = value - first; }
};

class DlgMkMdl : public ModalDialog {
public:
    explicit DlgMkMdl(Program& program);

    const char* DialogName() const override { return "DlgMkMdl"; }
    void Load(Host& host) override { Form_Load(host); }

    void Form_Load(Host& host);
    // The selection decides which of Delete, Up and Down may act on it.
    void LstModel_Click();
    // Loads the selected entry into the controls.
    void LstModel_DblClick();
    // Runs after the window (or this logic) changed TxtModel.
    void TxtModel_Change();
    void CmdAddModel_Click(Host& host);
    void CmdDelete_Click();
    void CmdModelUp_Click();
    void CmdModelDown_Click();
    void PicFontComp_Click();
    void MnuFileSave_Click(Host& host);
    void MnuFileClose_Click();

    // Columns 11-72 of a record built from the controls.
    std::string RecordTail() const;

    // Translated where the window shows it.
    static constexpr const char* kCaption = TrNoopC("window title", "Register of Model data");
    static constexpr int kNameLength = 10;
    static constexpr int kPreviewWidth = 41;
    static constexpr int kPreviewHeight = 49;

    // Entry 1 (index 0) is the Standard record.
    std::vector<std::string> WorkingList;

    std::string TxtModel;
    bool CmdAddModelEnabled = false;
    std::vector<std::string> LstModel;
    int LstModelIndex = -1;
    bool CmdModelUpEnabled = false;
    bool CmdModelDownEnabled = false;
    bool CmdDeleteEnabled = false;

    // The geometry lists of each font, in record field order: SizeW, SizeH,
    // StdW, StdH, BytesColW, BytesColH, BytesRowW, BytesRowH.
    std::array<NumberList, 8> CboFontA, CboFontB;
    bool ChkFontBIgnore = false;
    // Start address, most significant byte first, then the data length.
    std::array<NumberList, 6> CboAddr;

    // 1 "CT", 2 "CF", 3 "RT", 4 "RF".
    int CompositionCode = 1;
    Canvas PicFontComp{kPreviewWidth, kPreviewHeight};

    // Control names of the geometry lists ("CboFontASizeW", ...), field order.
    static std::string FontListName(int font, int field);
    // The entry texts of a list: decimal numbers, hexadecimal bytes for CboAddr.
    static std::vector<std::string> Entries(const NumberList& list, bool hex);

private:
    void SelectEntry(int index);
    void DrawComposition();
    void LoadFields(const ModelFields& fields);
    ModelFields FieldsOfControls() const;

    Program& p_;
};

// Set > Model Registration ...: opens the window while the Standard model is
// in use; does nothing otherwise.
void MnuSetModelEdit_Click(Program& program, Host& host);

} // namespace quillet
