/*
 * Makes the building of a plotter definition fail at one chosen point at a time and checks the
 * error that reaches the host, then checks which by-line formats are accepted. A row's arrange
 * function plants its fault after the plug-in is bound, the factory call runs into it, and the
 * number of live host objects must return to where it was. Errors arrive in two ways: VX_Error is
 * caught by reference, while VX_Exception comes as a pointer that the catcher must delete. The
 * planted faults are process-wide, so the fixture clears them around each row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "failing_allocation.h"
#include "nivra/exception.h"
#include "nivra/language.h"
#include "nivra/property_file.h"
#include "nivra/property_file_test_hooks.h"
#include "plugin_session.h"
#include "win32/modules.h"

namespace {

const char16_t kInitMetaCaps[] = u"VX_RASTER_Plotter_Definition::initMetaCaps";
// Opens the directory and its Printer node. A capability file is put together as kPrinter, then
// properties, then kClose.
const std::string kPrinter = "DPIA_directory {\n  Printer {\n";
const std::string kGoodProperties = "    descriptor = \"KORVA|MR-402517\"\n    info = \"Printers|Roll printer\"\n";
// The first four characters close the Printer node and the rest closes the directory. A file that
// opens no Printer node drops them with substr(4).
const std::string kClose = "  }\n}\n";

// One planted fault with the error it must lead to. The message number, the where text and the
// item together tell the rows apart.
struct ErrorCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  // Runs once the session is bound, so a fault that counts calls starts counting after the plug-in
  // has loaded.
  std::function<void(PluginSession&)> arrange;
  int message_id;
  std::u16string where;
  std::u16string item;
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class DefinitionErrors : public testing::TestWithParam<ErrorCase> {
 protected:
  void SetUp() override {
    nivra_test::reset_plotcfg_failures();
    win32_test::reset_module_log();
  }
  // Clears the faults again even if a row never reached the call it was meant to break; a fault
  // still waiting would hit a later test.
  void TearDown() override {
    nivra_test::reset_plotcfg_failures();
    nivra_test::reset_allocation_failure();
    win32_test::fail_module_file_name(0);
    win32_test::fail_version_info(0);
    reset_array_allocation_failure();
    nivra_test::misreport_property_size(u"", 0);
    SetLanguage(u"en");
  }
};

TEST_P(DefinitionErrors, NameTheirMessageWhereAndItemAndLeaveNothingBehind) {
  const ErrorCase& c = GetParam();
  PluginSession session;
  ASSERT_TRUE(session.bound());
  c.arrange(session);
  // Counted after arrange, so objects made while planting the fault do not look like a leak.
  const long baseline = nivra_test::live_objects();
  try {
    // If no error comes, the unique_ptr deletes the definition before FAIL leaves the test.
    std::unique_ptr<VX_Plotter_Definition> definition(session.factory().VK_Create_Plotter_Definition(session.handler));
    FAIL() << "no error";
  } catch (const VX_Error& error) {
    EXPECT_EQ(c.message_id, error.message_id());
    EXPECT_EQ(c.where, error.where());
    EXPECT_EQ(c.item, error.second_text());
    EXPECT_EQ(2, error.severity());
    EXPECT_STREQ("$Workfile: rasterpldef $ $Revision: 24 $", error.revision());
    // The error carries a module handle, which is turned back into a path here to see which
    // library it stands for.
    WCHAR module[1024] = {};
    ASSERT_NE(0u, GetModuleFileNameW(error.module(), module, 1024));
    EXPECT_EQ(PLUGIN_NAME "Res.dll", std::filesystem::path(narrow(module)).filename().string())
        << "names the language resource library";
  }
  // Counted after the handler has ended, when the caught error itself has been destroyed.
  EXPECT_EQ(baseline, nivra_test::live_objects());
}

// The creator's name serves both as the test's name and as the function to fail. The error is the
// same for the three creators it is used with, so it does not say which one failed.
ErrorCase creator_fails(const char* creator) {
  return {creator, [creator](PluginSession&) { nivra_test::fail_creator(creator); }, 100, kInitMetaCaps,
          u"pmeta_pmodel_pfamily"};
}

// The nth host object allocation of the definition's construction: the
// definition itself is the first.
ErrorCase allocation_fails(const char* name, int nth, std::u16string item) {
  // The position depends on the order in which the construction allocates. One more allocation
  // early in it shifts the numbers in the rows below, which would then hit a different object and
  // report a different item.
  return {name, [nth](PluginSession&) { nivra_test::fail_nth_allocation(nth); }, 100, u"rasterpldef", item};
}

// A size of whole characters and one byte more: read as it is, the text's
// last byte would fall on the buffer's terminator.
ErrorCase odd_size(const char* name, std::u16string property) {
  // The item is "descriptor" whichever property has the odd size, so the row for info expects it
  // as well.
  return {name, [property](PluginSession&) { nivra_test::misreport_property_size(property, 1); }, 103,
          kInitMetaCaps, u"descriptor"};
}

// The content is captured by copy, because arrange runs long after this function has returned.
ErrorCase capability_file(const char* name, const std::string& content, int id, std::u16string where,
                          std::u16string item) {
  return {name, [content](PluginSession& s) { s.staged.add_capability_file("en", content); }, id, where, item};
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DefinitionErrors,
    testing::Values(
        creator_fails("VK_Create_Meta_Capabilities"), creator_fails("VK_Create_Model"),
        creator_fails("VK_Create_Family"),
        ErrorCase{"NoProductShoebox", [](PluginSession&) { nivra_test::fail_creator("VK_Create_Planora_Shoebox"); },
                  100, u"rasterpldef", u"product_shoebox"},
        allocation_fails("NoPrivateFactory", 3, u"m_cf"), allocation_fails("NoCapabilities", 10, u"plotter_caps"),
        allocation_fails("NoConfiguration", 28, u"plotter_config"),
        ErrorCase{"NoShoebox", [](PluginSession&) { nivra_test::fail_creator("VK_Create_Shoebox"); }, 100,
                  u"rasterpldef", u"shoebox"},
        ErrorCase{"PathNotRead", [](PluginSession&) { win32_test::fail_module_file_name(1); }, 103, kInitMetaCaps,
                  u"driverPathName"},
        ErrorCase{"NoVersionResource", [](PluginSession&) { win32_test::fail_version_info(1); }, 103,
                  kInitMetaCaps, u"driverlocale"},
        ErrorCase{"CapabilityFileOnlyBesideThePlugIn",
                  [](PluginSession& s) {
                    // The file is moved and not copied, so the language folder no longer has one.
                    // The error shows that, unlike the resource library, it is not looked for
                    // beside the plug-in.
                    std::filesystem::rename(s.capability_file,
                                            s.staged.folder() / StagedPlugin::capability_file_name());
                  },
                  103, kInitMetaCaps, u"DRC File"},
        ErrorCase{"LanguageNameLeavingThePlugInsFolder",
                  [](PluginSession& s) {
                    // A language of ".." would find this file above the plug-in's folder.
                    std::filesystem::copy_file(s.capability_file,
                                               s.staged.folder().parent_path() / StagedPlugin::capability_file_name());
                    // Set after the plug-in has loaded, so it affects just the search for the
                    // capability file; TearDown restores "en".
                    SetLanguage(u"..");
                  },
                  103, kInitMetaCaps, u"DRC File"},
        capability_file("NoPrinterDirectory", "Other {\n}\n", 100, u"rasterpldef", u"pIter"),
        capability_file("NoPrinterNode", "DPIA_directory {\n}\n", 103, kInitMetaCaps, u"node_name"),
        capability_file("PropertyBeforeThePrinterNode", "DPIA_directory {\n  note = \"x\"\n" + kClose.substr(4),
                        103, kInitMetaCaps, u"node_name"),
        capability_file("NoDescriptor", kPrinter + "    info = \"a|b\"\n" + kClose, 103, kInitMetaCaps,
                        u"descriptor"),
        capability_file("DescriptorNotText", kPrinter + "    descriptor = 5\n    info = \"a|b\"\n" + kClose, 103,
                        kInitMetaCaps, u"descriptor"),
        capability_file("DescriptorNotCompound", kPrinter + "    descriptor = \"KORVA\"\n    info = \"a|b\"\n" + kClose,
                        103, kInitMetaCaps, u"descriptor"),
        capability_file("InfoNotCompound", kPrinter + "    descriptor = \"a|b\"\n    info = \"ab\"\n" + kClose, 103,
                        kInitMetaCaps, u"descriptor"),
        odd_size("DescriptorOfOddSize", u"descriptor"), odd_size("InfoOfOddSize", u"info"),
        ErrorCase{"DescriptorBufferNotAllocated",
                  [](PluginSession& s) {
                    // 100 characters and the terminator: a buffer of 102, 204 bytes.
                    s.staged.add_capability_file(
                        "en", kPrinter + "    descriptor = \"" + std::string(98, 'd') + "|m\"\n    info = \"a|b\"\n" +
                                  kClose);
                    // The fault is picked by the size in bytes, so a descriptor of another length
                    // needs another number here.
                    fail_array_allocation_of_size(204);
                  },
                  103, kInitMetaCaps, u"descriptor"}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// The malformed file is found by the property reader and not by the definition. Its exception must
// pass through with its own message number, and the definition adds no more than its name to the
// trace.
TEST(DefinitionReaderErrors, PassOnWithTheirTraceExtended) {
  PluginSession session;
  session.staged.add_capability_file("en", kPrinter + kGoodProperties + "  }\n");  // a node left open
  ASSERT_TRUE(session.bound());
  const long baseline = nivra_test::live_objects();
  try {
    std::unique_ptr<VX_Plotter_Definition> definition(session.factory().VK_Create_Plotter_Definition(session.handler));
    FAIL() << "no error";
  } catch (VX_Exception* error) {
    // The exception was thrown as a pointer. Taking it over at once deletes it however the checks
    // below turn out.
    std::unique_ptr<VX_Exception> owned(error);
    EXPECT_EQ(PM_Message_Malformed, error->message_id());
    EXPECT_EQ(std::vector<std::u16string>{kInitMetaCaps}, error->trace());
  }
  EXPECT_EQ(baseline, nivra_test::live_objects());
}

// The by-line format comes from the language library: only a single "%s"
// is filled in; any other format gives an empty by-line.
struct ByLineCase {
  // Names the fixture folder that holds the library and also the test, so it has to be valid as
  // both.
  const char* library;
  std::u16string expected;
};

void PrintTo(const ByLineCase& c, std::ostream* out) { *out << c.library; }

class DefinitionByLine : public testing::TestWithParam<ByLineCase> {};

TEST_P(DefinitionByLine, FillsOnlyASingleNameIntoTheFormat) {
  PluginSession session;
  // Without overwrite_existing, copy_file would throw if a resource library were already staged in
  // the language folder.
  std::filesystem::copy_file(std::string(BY_LINE_FIXTURES) + "/" + GetParam().library + "/" +
                                 StagedPlugin::resource_name(),
                             session.staged.folder() / "en" / StagedPlugin::resource_name(),
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(session.bound());
  std::unique_ptr<VX_Plotter_Definition> definition(session.factory().VK_Create_Plotter_Definition(session.handler));
  // Differs from an empty text, so a by-line that was never set cannot pass for one that was set
  // to nothing.
  std::u16string by_line = u"(none)";
  for (const auto& value : definition->get_meta_capabilities()->received()) {
    if (value.operation == "set_by_line") by_line = value.text;
  }
  EXPECT_EQ(GetParam().expected, by_line);
}

// In the last row the name stands in front of the text, which shows that the single name may be at
// the very start of the format.
INSTANTIATE_TEST_SUITE_P(Formats, DefinitionByLine,
                         testing::Values(ByLineCase{"name_twice", u""}, ByLineCase{"number", u""},
                                         ByLineCase{"no_by_line", u""}, ByLineCase{"percent_first", u""},
                                         ByLineCase{"name_first", u"KORVA plotters"}),
                         [](const testing::TestParamInfo<ByLineCase>& info) { return std::string(info.param.library); });

}  // namespace
