// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/DlgMkMdl.h"

#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"
#include "fontcore/Model.h"
#include "fontcore/ModelTable.h"

#include <cstdio>
#include <utility>

namespace quillet {

namespace {

// The lists of one font in record field order: their ranges, the values a
// record outside them is loaded as, and the control name endings.
struct FieldList {
    int first, last;
    // Both defaults have to lie inside first..last, because NumberList::Select takes a value
    // without checking it.
    int defaultA, defaultB;
    const char* suffix;
};
// Entry i here, kGeometryRanges[i] and the lists CboFontA[i] and CboFontB[i] all stand for the
// same record field, so their orders can only change together.
constexpr std::array<FieldList, 8> kFieldLists{{
    {5, 12, 12, 9, "SizeW"},
    {5, 24, 24, 24, "SizeH"},
    {5, 12, 10, 7, "PrnSizeW"},
    {5, 24, 21, 21, "PrnSizeH"},
    {1, 12, 12, 9, "ByteW"},
    {1, 3, 3, 3, "ByteH"},
    {1, 2, 2, 2, "ByteRW"},
    {1, 24, 24, 24, "ByteRH"},
}};

// The Standard record's start address and data length, most significant first.
constexpr std::array<int, 6> kDefaultAddress{0x00, 0x00, 0x60, 0x00, 0x1F, 0x80};

constexpr Rgb kPreviewBackground = colors::White;

// Each array holds the two end points of a line as x1, y1, x2, y2. The barb starts at the end of
// the shaft the arrow points to.
struct Arrow {
    int shaft[4];
    int barb[4];
};
// From the most significant dot of a byte to its least significant one.
constexpr std::array<Arrow, 4> kArrows{{
    {{15, 8, 15, 33}, {15, 33, 22, 24}}, // CT: down
    {{15, 8, 15, 33}, {15, 8, 22, 17}},  // CF: up
    {{8, 18, 28, 18}, {28, 18, 22, 13}}, // RT: right
    {{8, 18, 28, 18}, {8, 18, 14, 13}},  // RF: left
}};

// A typed name as one record field: line breaks and other control
// characters would split the model table file's line.
std::string NameOf(const std::string& text) {
    std::string name = text;
    // The cast matters where char is signed: without it the bytes of a non-ASCII UTF-8 character
    // would be negative, count as below 0x20 and turn into blanks.
    for (char& ch : name)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
            ch = ' ';
    // The cut comes before the trim, so a name cut right after a blank does not keep it:
    // "ABCDEFGHI JK" is cut to "ABCDEFGHI " and becomes "ABCDEFGHI".
    return TrimBlanks(Utf8Substr(name, 0, DlgMkMdl::kNameLength));
}

} // namespace

std::string DlgMkMdl::FontListName(int font, int field) {
    // Font 0 is A and any other number B; `field` is not checked and must be 0..7. Font 1 with
    // field 2 gives "CboFontBPrnSizeW".
    return std::string("CboFont") + (font == 0 ? "A" : "B") +
           kFieldLists[static_cast<size_t>(field)].suffix;
}

std::vector<std::string> DlgMkMdl::Entries(const NumberList& list, bool hex) {
    std::vector<std::string> entries;
    // Text k stands for the number first + k, the same relation NumberList keeps between ListIndex
    // and Value, so a position in the texts can be used as ListIndex.
    for (int v = list.first; v <= list.last; ++v) {
        char text[8];
        std::snprintf(text, sizeof text, hex ? "%02X" : "%d", v);
        entries.emplace_back(text);
    }
    return entries;
}

// Only the ranges are set here; Form_Load selects the starting values.
DlgMkMdl::DlgMkMdl(Program& program) : p_(program) {
    for (size_t i = 0; i < kFieldLists.size(); ++i) {
        CboFontA[i] = {kFieldLists[i].first, kFieldLists[i].last, 0};
        CboFontB[i] = {kFieldLists[i].first, kFieldLists[i].last, 0};
    }
    // The top address byte offers just 0 to 2, so LoadFields has to replace a larger one found in
    // a record.
    CboAddr[0] = {0x00, 0x02, 0};
    for (size_t i = 1; i < CboAddr.size(); ++i)
        CboAddr[i] = {0x00, 0xFF, 0};
}

void DlgMkMdl::Form_Load(Host&) {
    Program& p = p_;
    WorkingList.clear();
    LstModel.clear();
    // The model table counts from 1 and the two lists from 0: model i goes to index i - 1.
    // WorkingList and LstModel stay parallel from here on, so an entry added, moved or removed in
    // one must be in the other too.
    for (int i = 1; i <= p.ModelCount && i <= kModelTableSize; ++i) {
        WorkingList.push_back(p.ModelTable[i]);
        LstModel.push_back(TrimBlanks(Utf8Substr(p.ModelTable[i], 0, kNameLength)));
    }
    for (size_t i = 0; i < kFieldLists.size(); ++i) {
        CboFontA[i].Select(kFieldLists[i].defaultA);
        CboFontB[i].Select(kFieldLists[i].defaultB);
    }
    for (size_t i = 0; i < CboAddr.size(); ++i)
        CboAddr[i].Select(kDefaultAddress[i]);
    ChkFontBIgnore = false;
    TxtModel.clear();
    CmdAddModelEnabled = false;
    CmdDeleteEnabled = false;
    // CurrentModel counts from 1 as well; a value outside the list ends up as no selection.
    SelectEntry(p.CurrentModel - 1);
    CompositionCode = 1;
    DrawComposition();
}

void DlgMkMdl::SelectEntry(int index) {
    // An index outside the list becomes -1, no selection. The click handler is then run directly
    // so that the Delete, Up and Down flags match the new position.
    LstModelIndex = index >= 0 && static_cast<size_t>(index) < LstModel.size() ? index : -1;
    LstModel_Click();
}

void DlgMkMdl::LstModel_Click() {
    const int i = LstModelIndex;
    const int last = static_cast<int>(LstModel.size()) - 1;
    // Standard (index 0) stays first and stays in the table.
    CmdDeleteEnabled = i >= 1;
    // Entry 1 cannot go up, since that would push Standard out of first place. With no selection
    // (-1) all three flags come out false.
    CmdModelUpEnabled = i >= 2;
    CmdModelDownEnabled = i >= 1 && i < last;
}

void DlgMkMdl::LstModel_DblClick() {
    const int i = LstModelIndex;
    if (i < 0 || static_cast<size_t>(i) >= WorkingList.size())
        return;
    const std::string& entry = WorkingList[static_cast<size_t>(i)];
    TxtModel = TrimBlanks(Utf8Substr(entry, 0, kNameLength));
    // TxtModel was changed from code, so the Add flag has to be worked out again here.
    TxtModel_Change();
    LoadFields(ParseModelRecord(entry));
}

void DlgMkMdl::LoadFields(const ModelFields& f) {
    // Row scan adds 2 to the code and least significant dot first adds 1: a row scan record with
    // MsbFirst false gives 3 + 1 = 4. FieldsOfControls reverses this.
    CompositionCode = (f.RowScan ? 3 : 1) + (f.MsbFirst ? 0 : 1);
    DrawComposition();
    for (size_t i = 0; i < kFieldLists.size(); ++i) {
        const int a = f.FontA.*kGeometryRanges[i].field;
        const int b = f.FontB.*kGeometryRanges[i].field;
        // Values outside a list are replaced before Select, which would otherwise set a position
        // the list does not have.
        CboFontA[i].Select(CboFontA[i].Holds(a) ? a : kFieldLists[i].defaultA);
        CboFontB[i].Select(CboFontB[i].Holds(b) ? b : kFieldLists[i].defaultB);
    }
    // Width 0 marks a model without Font-B. The zeros lie outside each list's range, so the B
    // lists show their defaults behind the checked box.
    ChkFontBIgnore = f.FontB.SizeW == 0;
    // The record keeps both numbers least significant byte first, the lists show them most
    // significant first: address 0x00006000 has its 0x60 in StartAddress[1] and in CboAddr[2].
    const std::array<int, 6> bytes{f.StartAddress[3], f.StartAddress[2], f.StartAddress[1],
                                   f.StartAddress[0], f.DataLength[1],   f.DataLength[0]};
    for (size_t i = 0; i < CboAddr.size(); ++i)
        CboAddr[i].Select(CboAddr[i].Holds(bytes[i]) ? bytes[i] : 0);
}

ModelFields DlgMkMdl::FieldsOfControls() const {
    ModelFields f;
    // Codes 3 and 4 are the row scans, and the odd codes 1 and 3 put the most significant dot
    // first. Name is not filled in; a caller that needs it sets it afterwards.
    f.RowScan = CompositionCode >= 3;
    f.MsbFirst = CompositionCode % 2 == 1;
    for (size_t i = 0; i < kFieldLists.size(); ++i) {
        f.FontA.*kGeometryRanges[i].field = CboFontA[i].Value();
        // A model without Font-B stores zeros whatever the lists show.
        f.FontB.*kGeometryRanges[i].field = ChkFontBIgnore ? 0 : CboFontB[i].Value();
    }
    for (size_t i = 0; i < 4; ++i)
        f.StartAddress[3 - i] = static_cast<uint8_t>(CboAddr[i].Value());
    f.DataLength[1] = static_cast<uint8_t>(CboAddr[4].Value());
    f.DataLength[0] = static_cast<uint8_t>(CboAddr[5].Value());
    return f;
}

std::string DlgMkMdl::RecordTail() const {
    // The fields carry no name here; the name columns of the formatted record are cut off, and the
    // caller puts its own in front.
    return Utf8Substr(FormatModelRecord(FieldsOfControls()), kNameLength,
                      kModelRecordLength - kNameLength);
}

void DlgMkMdl::TxtModel_Change() {
    CmdAddModelEnabled =
        !NameOf(TxtModel).empty() && WorkingList.size() < static_cast<size_t>(kModelTableSize);
}

void DlgMkMdl::CmdAddModel_Click(Host& host) {
    if (!CmdAddModelEnabled)
        return;
    // The text is cleaned again because TxtModel still holds it as typed. The name Standard is
    // refused in any letter case, so entry 0 cannot be overwritten from here.
    const std::string name = NameOf(TxtModel);
    if (name.empty() || ToUpperAscii(name) == "STANDARD")
        return;
    for (std::string& entry : WorkingList) {
        // The name is taken with whatever padding it has in the record, so the tail put behind it
        // starts in the right column.
        const std::string stored = Utf8Substr(entry, 0, kNameLength);
        if (!SameModelName(stored, name))
            continue;
        const MsgAnswer answer =
            host.MessageBox({Tr("This model is registered in list.") + std::string(kCrLf) +
                                 // TRANSLATORS: %1 is the name of the model
                                 Fmt(Tr("Overwrite?  (%1)"), name),
                             TrC("message box title", "Overwrite"), MsgIcon::None,
                             MsgButtons::YesNo, MsgAnswer::No});
        // The name keeps the letter case it was registered with.
        if (answer == MsgAnswer::Yes)
            entry = stored + RecordTail();
        // The first match ends the search for Yes and No alike, so a name already registered is
        // not added a second time.
        return;
    }
    ModelFields fields = FieldsOfControls();
    fields.Name = name;
    WorkingList.push_back(FormatModelRecord(fields));
    LstModel.push_back(name);
    if (WorkingList.size() >= static_cast<size_t>(kModelTableSize))
        CmdAddModelEnabled = false;
    // Selecting the new last entry also updates the flags, since the entry that was last before
    // can now move down.
    SelectEntry(static_cast<int>(LstModel.size()) - 1);
}

void DlgMkMdl::CmdDelete_Click() {
    const int i = LstModelIndex;
    if (i < 1 || static_cast<size_t>(i) >= WorkingList.size())
        return;
    WorkingList.erase(WorkingList.begin() + i);
    LstModel.erase(LstModel.begin() + i);
    // The entry that moved into the gap is selected, or the new last one if the end was deleted:
    // of four entries, deleting index 1 keeps 1 selected and deleting index 3 selects 2.
    SelectEntry(static_cast<size_t>(i) < LstModel.size() ? i : i - 1);
}

void DlgMkMdl::CmdModelUp_Click() {
    const int i = LstModelIndex;
    if (i < 2 || static_cast<size_t>(i) >= WorkingList.size())
        return;
    std::swap(WorkingList[i], WorkingList[i - 1]);
    std::swap(LstModel[i], LstModel[i - 1]);
    // The selection follows the moved entry, so repeated clicks carry the same model further.
    SelectEntry(i - 1);
}

void DlgMkMdl::CmdModelDown_Click() {
    const int i = LstModelIndex;
    // The test for i < 1 comes first, so a negative index is turned away before the unsigned
    // comparison.
    if (i < 1 || static_cast<size_t>(i) + 1 >= WorkingList.size())
        return;
    std::swap(WorkingList[i], WorkingList[i + 1]);
    std::swap(LstModel[i], LstModel[i + 1]);
    SelectEntry(i + 1);
}

void DlgMkMdl::PicFontComp_Click() {
    // Steps through 1, 2, 3, 4 and back to 1: 4 % 4 + 1 is 1.
    CompositionCode = CompositionCode % 4 + 1;
    DrawComposition();
}

void DlgMkMdl::DrawComposition() {
    PicFontComp.SetBackground(kPreviewBackground);
    // A code outside 1..4 is drawn as 1, which keeps the index inside kArrows; CompositionCode
    // itself is left alone.
    const int code = CompositionCode >= 1 && CompositionCode <= 4 ? CompositionCode : 1;
    const Arrow& arrow = kArrows[static_cast<size_t>(code - 1)];
    PicFontComp.Line(arrow.shaft[0], arrow.shaft[1], arrow.shaft[2], arrow.shaft[3], colors::Blue);
    PicFontComp.Line(arrow.barb[0], arrow.barb[1], arrow.barb[2], arrow.barb[3], colors::Blue);
}

void DlgMkMdl::MnuFileSave_Click(Host& host) {
    WriteModelTable(p_, host, WorkingList);
}

void DlgMkMdl::MnuFileClose_Click() {
    // Closing writes nothing: changes that were not saved go with WorkingList.
    RequestClose();
}

void MnuSetModelEdit_Click(Program& p, Host& host) {
    // The table is edited only while the Standard model, which never moves,
    // is the one in use.
    if (p.CurrentModel != 1)
        return;
    ShowStatus(p, host, Tr("Model data register"));
    DlgMkMdl window(p);
    host.RunModal(window);
}

} // namespace quillet
