/*
 * Holds the setup form's table of 114 fields, numbered 1 to 114 in array order, each with its
 * prompt and entry positions, edit kind, mask, help number, role, the name of the record member it
 * edits and a binder. A binder takes a ConfigRecord and yields a FieldTarget pointing into it, so
 * the form reads and writes the record through the table without naming members itself; the two
 * display fields bind to nothing. SetupFields hands out the whole table, SetupFieldNumber finds
 * one entry by its number and FileFieldMarker numbers the companion-file fields.
 */
#include "screens/setup_fields.h"

#include <array>
#include <type_traits>

namespace screens {

namespace {

using config::CommandEntry;
using config::ConfigRecord;

// The member pointer is a template argument, so each Bind<&ConfigRecord::X> is a separate plain
// function that fits the table's binder slot; given a record it returns the address of that member
// inside it, so one table serves any record.
template <auto Member>
FieldTarget Bind(ConfigRecord& c) {
  // value refers into the caller's record, so the returned pointer is only usable while that
  // record lives.
  auto& value = c.*Member;
  // Decided per member at compile time: enums take the byte path, every other type the plain
  // pointer path.
  if constexpr (std::is_enum_v<std::remove_reference_t<decltype(value)>>) {
    // A choice is edited as the byte of its code, as the block stores it; the
    // form steps codes and shows one out of range as its number.
    static_assert(sizeof(value) == 1);
    // The static_assert above makes any enum member wider than one byte fail to compile, so
    // writing one byte through this pointer always covers the whole value.
    return reinterpret_cast<uint8_t*>(&value);
  } else {
    // The member's own pointer type must convert to FieldTarget, or this line fails to compile for
    // that member.
    return &value;
  }
}
// Program and Switches reach one of the two parts of a command-entry member, so one record member
// such as ScanCommand feeds two fields, as fields 21 and 22 do.
template <auto Entry>
FieldTarget Program(ConfigRecord& c) {
  // The table's edit names ("ScanCommand.Program", "ScanCommand.Switches") follow this same split
  // of the entry into its Program and Switches parts.
  return &((c.*Entry).Program);
}
template <auto Entry>
FieldTarget Switches(ConfigRecord& c) {
  return &((c.*Entry).Switches);
}
// Used only by the drive-type and free-space fields, 12 and 13, which have no storage in the
// record; a target read from them holds std::monostate.
FieldTarget Computed(ConfigRecord&) { return std::monostate{}; }

// The masks are shared by many fields, so changing one changes every field that uses it.
constexpr std::string_view Upper40 = "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!";
constexpr std::string_view Any40 = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";
constexpr std::string_view Any30 = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";
constexpr std::string_view Any12 = "XXXXXXXXXXXX";
constexpr std::string_view Any10 = "XXXXXXXXXX";
constexpr std::string_view Any8 = "XXXXXXXX";
constexpr std::string_view Any6 = "XXXXXX";
// The mask of fields 1 and 3.
constexpr std::string_view Small4 = "xxxx";
// The mask of every YesNo field, including each Select flag.
constexpr std::string_view Yes = "Y";

using K = SetupKind;
using C = ChoiceSet;
using R = SetupRole;

// Shorthands for the rows of the archive pages: the action prompt goes with
// the row's first field, the switches field has an empty prompt.
constexpr SetupField ProgramField(int n, std::string_view prompt, int row, int help, std::string_view edits,
                                  FieldBinder bind) {
  // The prompt sits at column 2 and the entry, 12 wide, at column 20; the switches entry on the
  // same row starts at column 37, leaving 17 columns before the two overlap. The caller passes one
  // help number for all rows of an archiver (18 on each ARJ row).
  return {n, prompt, row, 2, row, 20, K::String, Any12, 12, 0, -1, C::None, help, R::Program, edits, bind};
}
constexpr SetupField SwitchesField(int n, std::string_view prompt, int row, int help, std::string_view edits,
                                   FieldBinder bind) {
  // Empty prompt when it shares a row with a program field; alone on its row (the "UnCompress With
  // No Path" rows) the prompt fills the columns from 2 and the entry still starts at 37.
  return {n, prompt, row, 2, row, 37, K::String, Any40, 40, 0, -1, C::None, help, R::Plain, edits, bind};
}
// Page 8: Select flag at column 4, action prompt at 10, program at 28,
// switches at 43 shown 35 wide.
constexpr SetupField SelectField(int n, int row, int help, std::string_view edits, FieldBinder bind) {
  // The empty prompt sits at the entry's own column, so only the Y/N entry shows at column 4; the
  // action text is the prompt of the ImageProgramField on the same row.
  return {n, "", row, 4, row, 4, K::YesNo, Yes, 0, 0, -1, C::None, help, R::Plain, edits, bind};
}
// Same width, mask and Program role as ProgramField; only the columns differ, so the entry spans
// columns 28 to 39 and ends before the switches at 43.
constexpr SetupField ImageProgramField(int n, std::string_view prompt, int row, int help, std::string_view edits,
                                       FieldBinder bind) {
  return {n, prompt, row, 10, row, 28, K::String, Any12, 12, 0, -1, C::None, help, R::Program, edits, bind};
}
// Shown 35 wide from column 43, the entry ends at column 77 (43 + 35 - 1) while its mask stays
// Any40.
constexpr SetupField ImageSwitchesField(int n, int row, int help, std::string_view edits, FieldBinder bind) {
  return {n, "", row, 43, row, 43, K::String, Any40, 35, 0, -1, C::None, help, R::Plain, edits, bind};
}
// The nine activity rows of page 11 (fields 104, 106 and 108 to 114) use this shorthand, so all
// step through the same ActivityWhen codes, from UploadBatch to Never as RangeOf sets them.
constexpr SetupField WhenField(int n, std::string_view prompt, int row, int help, std::string_view edits,
                               FieldBinder bind) {
  return {n, prompt, row, 2, row, 38, K::Choice, Any12, 0, 0, 2, C::ActivityWhen, help, R::Plain, edits, bind};
}
// A file name edited at column 29 under Upper40 with the CompanionFile role; fields 14 to 20 use
// it, and FileFieldMarker numbers exactly those.
constexpr SetupField FileField(int n, std::string_view prompt, int row, int help, std::string_view edits,
                               FieldBinder bind) {
  return {n, prompt, row, 2, row, 29, K::String, Upper40, 0, 0, -1, C::None, help, R::CompanionFile, edits, bind};
}

// clang-format off
const std::array<SetupField, 114> Fields = {{
  // Page 1: general set-up.
  {1, "Default Compression Method", 6, 2, 6, 29, K::Choice, Small4, 0, 12, 22, C::DefaultMethod, 1, R::Plain, "DefaultMethod", Bind<&ConfigRecord::DefaultMethod>},
  {2, "Time Stamp Option", 8, 2, 8, 29, K::Choice, Any8, 0, 0, 3, C::TimeStamp, 2, R::Plain, "TimeStampOption", Bind<&ConfigRecord::TimeStampOption>},
  {3, "Reject Files Based On  ", 10, 2, 10, 24, K::Choice, Small4, 0, 0, 2, C::RejectBasis, 3, R::Plain, "RejectBasis", Bind<&ConfigRecord::RejectBasis>},
  {4, "Max Age in Days ", 10, 30, 10, 46, K::Number, "99999", 0, 0, -1, C::None, 4, R::Plain, "MaxAgeDays", Bind<&ConfigRecord::MaxAgeDays>},
  {5, "Oldest Date ", 10, 53, 10, 65, K::Date, "mm/dd/yy", 0, 0, -1, C::None, 5, R::Plain, "OldestDate", Bind<&ConfigRecord::OldestDate>},
  {6, "Disposition of FAILED files:", 12, 2, 12, 31, K::Choice, Any6, 0, 0, 3, C::FailedDisposition, 6, R::Plain, "FailedDisposition", Bind<&ConfigRecord::FailedDisposition>},
  {7, "Relocate Path", 14, 2, 14, 29, K::String, Upper40, 0, 0, -1, C::None, 7, R::RelocateFolder, "RelocatePath", Bind<&ConfigRecord::RelocatePath>},
  {8, "Selective Scan (Veltrane.Did)? ", 6, 40, 6, 75, K::YesNo, Yes, 0, 0, -1, C::None, 48, R::Plain, "SelectiveScan", Bind<&ConfigRecord::SelectiveScan>},
  {9, "Exclude ReCompressing: ", 7, 40, 7, 75, K::YesNo, Yes, 0, 0, -1, C::None, 49, R::Plain, "ExcludeRecompress", Bind<&ConfigRecord::ExcludeRecompress>},
  {10, "Compress Non-Compressed Files:", 8, 40, 8, 75, K::YesNo, Yes, 0, 0, -1, C::None, 50, R::Plain, "CompressNonCompressed", Bind<&ConfigRecord::CompressNonCompressed>},
  // Page 2: paths and file names.
  {11, "Work Drive", 24, 2, 24, 14, K::Char, "!", 0, 'A', 'Z', C::None, 8, R::WorkDrive, "WorkDrive", Bind<&ConfigRecord::WorkDrive>},
  {12, "Drive Type:", 24, 16, 24, 28, K::Display, Any30, 0, 0, -1, C::None, 8, R::DriveType, "", Computed},
  // Eleven columns, not the nine of "9,999,999": today's disks have more
  // than ten gigabytes free.
  {13, "K Free: ", 24, 60, 24, 68, K::Display, "999,999,999", 0, 0, -1, C::None, 8, R::FreeSpace, "", Computed},
  FileField(14, "Veltrane.Log File", 26, 9, "LogFileName", Bind<&ConfigRecord::LogFileName>),
  FileField(15, "Veltrane.Add File", 27, 10, "AddListFileName", Bind<&ConfigRecord::AddListFileName>),
  FileField(16, "Veltrane.Del File", 28, 11, "DelListFileName", Bind<&ConfigRecord::DelListFileName>),
  FileField(17, "Veltrane.Not File", 29, 12, "NotListFileName", Bind<&ConfigRecord::NotListFileName>),
  FileField(18, "Veltrane.Bad File", 30, 13, "BadListFileName", Bind<&ConfigRecord::BadListFileName>),
  FileField(19, "Veltrane.Cmt File", 31, 14, "CommentFileName", Bind<&ConfigRecord::CommentFileName>),
  FileField(20, "Veltrane.Did File", 32, 56, "DidListFileName", Bind<&ConfigRecord::DidListFileName>),
  // Page 3: the virus scanner.
  {21, "ViruScan Program:", 42, 2, 42, 29, K::String, Any12, 0, 0, -1, C::None, 15, R::Program, "ScanCommand.Program", Program<&ConfigRecord::ScanCommand>},
  {22, "ViruScan Command Line:", 44, 2, 44, 29, K::String, Any40, 0, 0, -1, C::None, 15, R::Plain, "ScanCommand.Switches", Switches<&ConfigRecord::ScanCommand>},
  {23, "Run ViruScan from Menu?", 46, 2, 46, 29, K::YesNo, Yes, 0, 0, -1, C::None, 17, R::Plain, "VirusScanEnabled", Bind<&ConfigRecord::VirusScanEnabled>},
  // Page 4: ARJ.
  ProgramField(24, "UnCompress:", 60, 18, "ArjUnCompress.Program", Program<&ConfigRecord::ArjUnCompress>),
  SwitchesField(25, "", 60, 18, "ArjUnCompress.Switches", Switches<&ConfigRecord::ArjUnCompress>),
  SwitchesField(26, "UnCompress With No Paths:", 61, 18, "ArjNoPathSwitches", Bind<&ConfigRecord::ArjNoPathSwitches>),
  ProgramField(27, "Compress:", 62, 18, "ArjCompress.Program", Program<&ConfigRecord::ArjCompress>),
  SwitchesField(28, "", 62, 18, "ArjCompress.Switches", Switches<&ConfigRecord::ArjCompress>),
  ProgramField(29, "Delete:", 63, 18, "ArjDelete.Program", Program<&ConfigRecord::ArjDelete>),
  SwitchesField(30, "", 63, 18, "ArjDelete.Switches", Switches<&ConfigRecord::ArjDelete>),
  ProgramField(31, "Comment Only:", 64, 18, "ArjComment.Program", Program<&ConfigRecord::ArjComment>),
  SwitchesField(32, "", 64, 18, "ArjComment.Switches", Switches<&ConfigRecord::ArjComment>),
  {33, "ARJ Security Number:", 65, 2, 65, 29, K::String, Any10, 10, 0, -1, C::None, 18, R::Plain, "ArjSecurityNumber", Bind<&ConfigRecord::ArjSecurityNumber>},
  {34, "Name for Security Stamp:", 66, 2, 66, 29, K::String, Any40, 40, 0, -1, C::None, 18, R::Plain, "ArjSecurityName", Bind<&ConfigRecord::ArjSecurityName>},
  // Page 5: ZIP.
  ProgramField(35, "UnCompress:", 78, 19, "ZipUnCompress.Program", Program<&ConfigRecord::ZipUnCompress>),
  SwitchesField(36, "", 78, 19, "ZipUnCompress.Switches", Switches<&ConfigRecord::ZipUnCompress>),
  SwitchesField(37, "UnCompress With No Path:", 79, 19, "ZipNoPathSwitches", Bind<&ConfigRecord::ZipNoPathSwitches>),
  ProgramField(38, "Compress:", 80, 19, "ZipCompress.Program", Program<&ConfigRecord::ZipCompress>),
  SwitchesField(39, "", 80, 19, "ZipCompress.Switches", Switches<&ConfigRecord::ZipCompress>),
  ProgramField(40, "Delete:", 81, 19, "ZipDelete.Program", Program<&ConfigRecord::ZipDelete>),
  SwitchesField(41, "", 81, 19, "ZipDelete.Switches", Switches<&ConfigRecord::ZipDelete>),
  ProgramField(42, "Comment Only:", 82, 19, "ZipComment.Program", Program<&ConfigRecord::ZipComment>),
  SwitchesField(43, "", 82, 19, "ZipComment.Switches", Switches<&ConfigRecord::ZipComment>),
  // Page 6: LZH and ICE.
  ProgramField(44, "UnCompress:", 96, 20, "LzhUnCompress.Program", Program<&ConfigRecord::LzhUnCompress>),
  SwitchesField(45, "", 96, 20, "LzhUnCompress.Switches", Switches<&ConfigRecord::LzhUnCompress>),
  SwitchesField(46, "UnCompress With No Path:", 97, 20, "LzhNoPathSwitches", Bind<&ConfigRecord::LzhNoPathSwitches>),
  ProgramField(47, "Compress:", 98, 20, "LzhCompress.Program", Program<&ConfigRecord::LzhCompress>),
  SwitchesField(48, "", 98, 20, "LzhCompress.Switches", Switches<&ConfigRecord::LzhCompress>),
  ProgramField(49, "Delete:", 99, 20, "LzhDelete.Program", Program<&ConfigRecord::LzhDelete>),
  SwitchesField(50, "", 99, 20, "LzhDelete.Switches", Switches<&ConfigRecord::LzhDelete>),
  ProgramField(51, "UnCompress:", 105, 21, "IceUnCompress.Program", Program<&ConfigRecord::IceUnCompress>),
  SwitchesField(52, "", 105, 21, "IceUnCompress.Switches", Switches<&ConfigRecord::IceUnCompress>),
  ProgramField(53, "Compress:", 106, 21, "IceCompress.Program", Program<&ConfigRecord::IceCompress>),
  SwitchesField(54, "", 106, 21, "IceCompress.Switches", Switches<&ConfigRecord::IceCompress>),
  ProgramField(55, "Delete:", 107, 21, "IceDelete.Program", Program<&ConfigRecord::IceDelete>),
  SwitchesField(56, "", 107, 21, "IceDelete.Switches", Switches<&ConfigRecord::IceDelete>),
  // Page 7: ARC, PAK and SDN.
  ProgramField(57, "UnCompress:", 114, 22, "ArcUnCompress.Program", Program<&ConfigRecord::ArcUnCompress>),
  SwitchesField(58, "", 114, 22, "ArcUnCompress.Switches", Switches<&ConfigRecord::ArcUnCompress>),
  ProgramField(59, "Compress:", 115, 22, "ArcCompress.Program", Program<&ConfigRecord::ArcCompress>),
  SwitchesField(60, "", 115, 22, "ArcCompress.Switches", Switches<&ConfigRecord::ArcCompress>),
  ProgramField(61, "Delete:", 116, 22, "ArcDelete.Program", Program<&ConfigRecord::ArcDelete>),
  SwitchesField(62, "", 116, 22, "ArcDelete.Switches", Switches<&ConfigRecord::ArcDelete>),
  ProgramField(63, "UnCompress:", 123, 23, "PakUnCompress.Program", Program<&ConfigRecord::PakUnCompress>),
  SwitchesField(64, "", 123, 23, "PakUnCompress.Switches", Switches<&ConfigRecord::PakUnCompress>),
  ProgramField(65, "Compress:", 124, 23, "PakCompress.Program", Program<&ConfigRecord::PakCompress>),
  SwitchesField(66, "", 124, 23, "PakCompress.Switches", Switches<&ConfigRecord::PakCompress>),
  ProgramField(67, "Delete:", 125, 23, "PakDelete.Program", Program<&ConfigRecord::PakDelete>),
  SwitchesField(68, "", 125, 23, "PakDelete.Switches", Switches<&ConfigRecord::PakDelete>),
  // Page 8: GIF and JPG.
  SelectField(69, 132, 24, "GifToJpgSelect", Bind<&ConfigRecord::GifToJpgSelect>),
  ImageProgramField(70, "GIF to JPG:", 132, 24, "GifToJpg.Program", Program<&ConfigRecord::GifToJpg>),
  ImageSwitchesField(71, 132, 24, "GifToJpg.Switches", Switches<&ConfigRecord::GifToJpg>),
  SelectField(72, 133, 25, "GifLiteSelect", Bind<&ConfigRecord::GifLiteSelect>),
  ImageProgramField(73, "GIFLite:", 133, 25, "GifLite.Program", Program<&ConfigRecord::GifLite>),
  ImageSwitchesField(74, 133, 25, "GifLite.Switches", Switches<&ConfigRecord::GifLite>),
  SelectField(75, 134, 26, "GifTestSelect", Bind<&ConfigRecord::GifTestSelect>),
  ImageProgramField(76, "GIFTest:", 134, 26, "GifTest.Program", Program<&ConfigRecord::GifTest>),
  ImageSwitchesField(77, 134, 26, "GifTest.Switches", Switches<&ConfigRecord::GifTest>),
  SelectField(78, 141, 27, "JpgToGifSelect", Bind<&ConfigRecord::JpgToGifSelect>),
  ImageProgramField(79, "JPG to GIF:", 141, 27, "JpgToGif.Program", Program<&ConfigRecord::JpgToGif>),
  ImageSwitchesField(80, 141, 27, "JpgToGif.Switches", Switches<&ConfigRecord::JpgToGif>),
  // Page 9: DWC and HYP.
  ProgramField(81, "UnCompress:", 150, 28, "DwcUnCompress.Program", Program<&ConfigRecord::DwcUnCompress>),
  SwitchesField(82, "", 150, 28, "DwcUnCompress.Switches", Switches<&ConfigRecord::DwcUnCompress>),
  ProgramField(83, "Compress:", 151, 28, "DwcCompress.Program", Program<&ConfigRecord::DwcCompress>),
  SwitchesField(84, "", 151, 28, "DwcCompress.Switches", Switches<&ConfigRecord::DwcCompress>),
  ProgramField(85, "UnCompress:", 159, 29, "HypUnCompress.Program", Program<&ConfigRecord::HypUnCompress>),
  SwitchesField(86, "", 159, 29, "HypUnCompress.Switches", Switches<&ConfigRecord::HypUnCompress>),
  ProgramField(87, "Compress:", 160, 29, "HypCompress.Program", Program<&ConfigRecord::HypCompress>),
  SwitchesField(88, "", 160, 29, "HypCompress.Switches", Switches<&ConfigRecord::HypCompress>),
  ProgramField(89, "Delete:", 161, 29, "HypDelete.Program", Program<&ConfigRecord::HypDelete>),
  SwitchesField(90, "", 161, 29, "HypDelete.Switches", Switches<&ConfigRecord::HypDelete>),
  // Page 10: ZOO and TeleDisk.
  ProgramField(91, "UnCompress:", 168, 30, "ZooUnCompress.Program", Program<&ConfigRecord::ZooUnCompress>),
  SwitchesField(92, "", 168, 30, "ZooUnCompress.Switches", Switches<&ConfigRecord::ZooUnCompress>),
  ProgramField(93, "Compress:", 169, 30, "ZooCompress.Program", Program<&ConfigRecord::ZooCompress>),
  SwitchesField(94, "", 169, 30, "ZooCompress.Switches", Switches<&ConfigRecord::ZooCompress>),
  ProgramField(95, "Delete:", 170, 30, "ZooDelete.Program", Program<&ConfigRecord::ZooDelete>),
  SwitchesField(96, "", 170, 30, "ZooDelete.Switches", Switches<&ConfigRecord::ZooDelete>),
  ProgramField(97, "Test:", 177, 31, "Td0Test.Program", Program<&ConfigRecord::Td0Test>),
  SwitchesField(98, "", 177, 31, "Td0Test.Switches", Switches<&ConfigRecord::Td0Test>),
  // Page 11: the board.
  {99, "MakeWild.Dat", 185, 2, 185, 20, K::String, Upper40, 0, 0, -1, C::None, 32, R::MakeWildFile, "MakeWildPath", Bind<&ConfigRecord::MakeWildPath>},
  {100, "Display Output to Online Caller?", 186, 2, 186, 35, K::YesNo, Yes, 0, 0, -1, C::None, 33, R::Plain, "DisplayToCaller", Bind<&ConfigRecord::DisplayToCaller>},
  {101, "Flow Control:", 186, 41, 186, 55, K::Choice, Any8, 0, 0, 2, C::FlowControl, 34, R::Plain, "FlowControl", Bind<&ConfigRecord::FlowControl>},
  {102, "Write to ACTIVITY.xxx Log?", 187, 2, 187, 35, K::YesNo, Yes, 0, 0, -1, C::None, 35, R::Plain, "WriteActivityLog", Bind<&ConfigRecord::WriteActivityLog>},
  {103, "Update Wildcat File Date?", 187, 41, 187, 74, K::YesNo, Yes, 0, 0, -1, C::None, 36, R::Plain, "UpdateWildcatDate", Bind<&ConfigRecord::UpdateWildcatDate>},
  WhenField(104, "Scan Files for Viruses:", 189, 37, "ScanWhen", Bind<&ConfigRecord::ScanWhen>),
  {105, "File Passed:    Seconds", 189, 53, 189, 66, K::Number, "99", 0, 0, 99, C::None, 38, R::Plain, "PassedDelaySeconds", Bind<&ConfigRecord::PassedDelaySeconds>},
  WhenField(106, "Add Files from Veltrane.Add:", 190, 39, "AddWhen", Bind<&ConfigRecord::AddWhen>),
  {107, "File Failed:    Seconds", 190, 53, 190, 66, K::Number, "99", 0, 0, 99, C::None, 40, R::Plain, "FailedDelaySeconds", Bind<&ConfigRecord::FailedDelaySeconds>},
  WhenField(108, "Delete Files from Veltrane.Del:", 191, 41, "DeleteWhen", Bind<&ConfigRecord::DeleteWhen>),
  WhenField(109, "Write Desc.Sdi files:", 192, 42, "WriteDescWhen", Bind<&ConfigRecord::WriteDescWhen>),
  WhenField(110, "Read File_Id.Diz & Desc.Sdi files:", 193, 43, "ReadDescWhen", Bind<&ConfigRecord::ReadDescWhen>),
  WhenField(111, "Compress Files after processing:", 194, 44, "CompressWhen", Bind<&ConfigRecord::CompressWhen>),
  WhenField(112, "Process GIF & JPG Files:", 195, 45, "ImageWhen", Bind<&ConfigRecord::ImageWhen>),
  WhenField(113, "Add Arj/Zip Comment to File:", 196, 46, "CommentWhen", Bind<&ConfigRecord::CommentWhen>),
  WhenField(114, "     <Reserved for future use>  ", 197, 47, "ReservedWhen", Bind<&ConfigRecord::ReservedWhen>),
}};
// clang-format on

}  // namespace

// A read-only view of the namespace-scope table, so it stays valid for the program's whole run.
std::span<const SetupField> SetupFields() { return Fields; }

// Fields[n - 1] is field n only because the table lists numbers 1 to 114 in order with none
// skipped; inserting or reordering an entry breaks this look-up. A number outside 1..114 makes
// at() throw std::out_of_range, 0 included, since n - 1 then wraps to a huge size_t.
const SetupField& SetupFieldNumber(int n) { return Fields.at(static_cast<size_t>(n - 1)); }

// Fields 14 to 20 give 1 to 7 (field 17, the Not file, gives 4), the MakeWild field gives 8 and
// every other field 0.
int FileFieldMarker(const SetupField& f) {
  // Tested by number, not role, so this relies on the companion files keeping numbers 14 to 20.
  if (f.Number >= 14 && f.Number <= 20) return f.Number - 13;
  // Only field 99 has this role, so 8 goes to that one field.
  if (f.Role == SetupRole::MakeWildFile) return 8;
  return 0;
}

}  // namespace screens
