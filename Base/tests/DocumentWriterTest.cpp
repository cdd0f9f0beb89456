/*
 * Checks the document writers and readers by comparing exact text, names and error messages.
 * Writer tests put content into a writer's in-memory stream and read it back from there, while the
 * tests of JSON writing go through a real file. Tests that touch the disk take their folder from
 * freshScratch(), and some count its entries to show that nothing extra was left. Two of them hand
 * the written JSON to a Python process, so that a second parser judges the output. Reader tests
 * feed string streams and look at the state before, during and after reading.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ArchiveTestSupport.h"
#include "Base64.h"
#include "ExceptionHandler.h"
#include "FileReader.h"
#include "FileWriter.h"
#include "JsonReader.h"
#include "JsonWriter.h"
#include "TestScratch.h"

namespace {

// A JSON writer whose text goes to a string, as a persistent object's writer would provide.
class StringJsonWriter : public Viraz::JsonWriter {
 public:
  // Empty override: these tests look at the text alone, so nothing needs saving.
  void save_to_files() override {}
  std::ostream& Stream() override { return text; }
  std::ostringstream text;
};

// The cast is unchecked: it relies on Stream() really being a std::stringstream, also for a writer
// built on an outside sink. str() returns a copy, so looking at the text does not disturb later
// writing.
std::string textOf(Viraz::ZipFileWriter& w) {
  return static_cast<std::stringstream&>(w.Stream()).str();
}

}  // namespace

TEST(DocumentWriter, UniqueDocumentNames) {
  Viraz::ZipFileWriter w("unused");
  // Asking for a name does not reserve it: this path is absent from the list of names checked
  // below. A null name gives an empty string.
  EXPECT_EQ(w.get_unique_document_name("dir/sub/shape.brep"), "dir/sub/shape.brep");
  EXPECT_EQ(w.get_unique_document_name(nullptr), "");

  EXPECT_EQ(w.add_persistence_file("shape.brep", nullptr), "shape.brep");
  // The counter goes before the extension, and the first free number wins: with "shape.brep" and
  // "shape 1.brep" taken, the third request gets 2.
  EXPECT_EQ(w.add_persistence_file("shape.brep", nullptr), "shape 1.brep");
  EXPECT_EQ(w.add_persistence_file("shape.brep", nullptr), "shape 2.brep");
  // Names are compared with case and extension, so neither "Shape.brep" nor "shape.txt" clashes
  // with "shape.brep".
  EXPECT_EQ(w.add_persistence_file("Shape.brep", nullptr), "Shape.brep");
  EXPECT_EQ(w.add_persistence_file("shape.txt", nullptr), "shape.txt");
  EXPECT_EQ(w.add_persistence_file("notes", nullptr), "notes");
  EXPECT_EQ(w.add_persistence_file("notes", nullptr), "notes 1");
  // The dot here belongs to the folder, so it must not be taken for the start of an extension. The
  // full path is still free and comes back unchanged; on the repeat, the bare "notes" and "notes
  // 1" are taken too, which leads to 2.
  EXPECT_EQ(w.add_persistence_file("run.1/notes", nullptr), "run.1/notes");
  // A clash loses the folder part.
  EXPECT_EQ(w.add_persistence_file("run.1/notes", nullptr), "notes 2");
  EXPECT_EQ(w.get_all_document_names(),
            (std::vector<std::string>{"shape.brep", "shape 1.brep", "shape 2.brep", "Shape.brep",
                                      "shape.txt", "notes", "notes 1", "run.1/notes",
                                      "notes 2"}));
  // Each add makes an entry even with a null object, so the nine calls above give nine.
  EXPECT_EQ(w.get_entries().size(), 9u);

  StringJsonWriter j;
  EXPECT_EQ(j.addFile("mesh.dat", nullptr), "mesh.dat");
  EXPECT_EQ(j.addFile("mesh.dat", nullptr), "mesh 1.dat");
}

TEST(DocumentWriter, StateAndIndentation) {
  std::ostringstream sink;
  Viraz::ZipFileWriter w(sink);
  EXPECT_EQ(w.get_document_version(), 1);
  EXPECT_FALSE(w.is_xml_only_mode());
  EXPECT_EQ(w.indent, 0);
  EXPECT_STREQ(w.indBuf, "");
  w.set_document_version(3);
  w.set_xml_only_mode(true);
  EXPECT_EQ(w.get_document_version(), 3);
  EXPECT_TRUE(w.is_xml_only_mode());

  // Reducing at level zero must leave the indentation empty and not go negative.
  w.decrase_indentation();
  EXPECT_STREQ(w.indBuf, "");
  w.incrase_indentation();
  EXPECT_STREQ(w.indBuf, "    ");
  // One step is four spaces, so 301 steps would ask for 1204. The indentation stops at 1020, and
  // the next decrease starts from that limit, giving 1016, and not from the 1204 asked for.
  for (int i = 0; i < 300; ++i) w.incrase_indentation();
  EXPECT_EQ(w.indent, 1020);
  EXPECT_EQ(std::string(w.indBuf), std::string(1020, ' '));
  w.decrase_indentation();
  EXPECT_EQ(w.indent, 1016);
  EXPECT_EQ(std::string(w.indBuf), std::string(1016, ' '));

  // Numbers go out with the C locale in fixed notation.
  w.Stream() << 0.5;
  EXPECT_EQ(textOf(w), "0.500000000000");
  // Text stays in the writer's own buffer; writing to Stream() alone sends nothing to the sink.
  EXPECT_TRUE(sink.str().empty());
}

TEST(DocumentWriter, EmbedsFiles) {
  std::string dir = freshScratch();
  writeFile(dir + "/empty.txt", "");
  writeFile(dir + "/text.txt", "line 1\nline <2> & ]]> end\n");
  // The explicit length of 12 (five raw bytes and seven characters of text) is needed because the
  // data begins with a zero byte, where a plain C string would end.
  std::string bytes("\0\1\2\xff\xfe binary", 12);
  writeFile(dir + "/data.bin", bytes);

  Viraz::ZipFileWriter w("unused");
  w.add_ascii_document((dir + "/empty.txt").c_str());
  EXPECT_EQ(textOf(w), "<![CDATA[]]>\n");

  Viraz::ZipFileWriter t("unused");
  t.add_ascii_document((dir + "/text.txt").c_str());
  // A CDATA section ends at the first "]]>", so that sequence in the content is split over two
  // sections: "]]" closes the first and ">" opens the second. A parser that joins them gets the
  // original text back.
  EXPECT_EQ(textOf(t), "<![CDATA[line 1\nline <2> & ]]]]><![CDATA[> end\n]]>\n");

  Viraz::ZipFileWriter b("unused");
  b.add_binary_document((dir + "/empty.txt").c_str());
  b.add_binary_document((dir + "/data.bin").c_str());
  std::string text = textOf(b);
  std::string expected = "<![CDATA[]]>\n<![CDATA[" +
                         Viraz::base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              12) +
                         "]]>\n";
  EXPECT_EQ(text, expected);
  // The offsets cut out the bare Base64: 13 characters for the empty section with its newline plus
  // 9 for "<![CDATA[" make 22, and the closing "]]>" with newline adds 4, hence 26. Twelve bytes
  // encode to 16 characters, so the text is 42 long.
  EXPECT_EQ(Viraz::base64_decode(text.substr(22, text.size() - 26)), bytes);

  StringJsonWriter j;
  j.add_ascii_document((dir + "/text.txt").c_str());
  // The JSON writer puts out nothing for an ASCII document, but for a binary one it writes the
  // same CDATA block as the XML writer. substr(13) drops the empty section that only the XML case
  // had.
  EXPECT_EQ(j.text.str(), "");
  j.add_binary_document((dir + "/data.bin").c_str());
  EXPECT_EQ(j.text.str(), expected.substr(13));
}

// A file that is not there, or a path that opens but cannot be read as a file (a folder), ends
// the embedding with the writer's own error, and nothing of it reaches the text.
TEST(DocumentWriter, MissingOrUnreadableFilesThrowAndWriteNothing) {
  const std::string dir = freshScratch();
  const std::string folder = dir + "/a folder";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  for (const std::string& path : {dir + "/missing", folder}) {
    SCOPED_TRACE(path);
    struct Case {
      std::function<void()> call;
      const char* message;
    };
    Viraz::ZipFileWriter w("unused");
    StringJsonWriter j;
    // The lambdas hold references to w, j and path, so the table must not outlive this pass of the
    // loop. Both XML calls share one writer, and the emptiness checks at the end cover them
    // together.
    Case cases[] = {
        {[&] { w.add_ascii_document(path.c_str()); }, "-=*Error: can not open file."},
        {[&] { w.add_binary_document(path.c_str()); }, "-=*Error: can not open file."},
        {[&] { j.add_binary_document(path.c_str()); },
         "JsonWriter::add_binary_document() Could not open file!"},
    };
    for (const Case& c : cases) {
      try {
        c.call();
        // A non-fatal failure, so the remaining cases still run.
        ADD_FAILURE() << "no exception";
      } catch (const Viraz::ExceptionHandler& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
    EXPECT_EQ(textOf(w), "");
    EXPECT_EQ(j.text.str(), "");
  }
}

TEST(DocumentWriter, RefusesFilesTooLargeToEncode) {
  std::string dir = freshScratch();
  std::string huge = dir + "/huge.bin";
  {
    std::ofstream make(huge, std::ios::binary);
  }
  // Sparse: takes no disk space and is never read, the size alone is refused.
  if (truncate(huge.c_str(), 0x100000000LL + 3) != 0) GTEST_SKIP() << "no sparse files here";
  // The size is 4294967299 bytes, which cut to 32 bits would be 3. A size check done after such a
  // narrowing would let the file through.
  Viraz::ZipFileWriter w("unused");
  EXPECT_THROW(w.add_binary_document(huge.c_str()), Viraz::ExceptionHandler);
  EXPECT_EQ(textOf(w), "");
  std::remove(huge.c_str());
}

TEST(DocumentWriter, JsonWriteIsReadBackByPython) {
  KV_SKIP_WITHOUT(ArchiveTest::kPython);
  std::string dir = freshScratch();
  StringJsonWriter j;
  j.outputPath = dir + "/out.json";
  j.root["name"] = "Körper \"1\"";
  j.root["values"].append(1.5);
  j.root["values"].append(-2);
  j.write();
  EXPECT_FALSE(j.file.fail());
  EXPECT_EQ(ArchiveTest::runProgram({ArchiveTest::kPython, QStringLiteral("-c"),
                                     QStringLiteral("import json,sys; d=json.load(open(sys.argv[1], encoding='utf-8'));"
                                                    " sys.exit(0 if d == {'name': 'K\\u00f6rper \\\"1\\\"', 'values': [1.5, -2]}"
                                                    " else 1)"),
                                     QString::fromStdString(j.outputPath)}),
            0)
      << readFile(j.outputPath);

  // Writing again replaces the file whole and leaves no temporary file behind.
  j.root.clear();
  j.root["n"] = 1;
  j.write();
  // Compares exact bytes: three spaces of indentation, " : " between name and value, and a final
  // newline. Remains of the longer first text would show here.
  EXPECT_EQ(readFile(j.outputPath), "{\n   \"n\" : 1\n}\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                          std::filesystem::directory_iterator()),
            1);

  StringJsonWriter bad;
  bad.outputPath = dir + "/no/such/out.json";
  // A missing folder raises no exception; the caller learns of it from the state of file after
  // write().
  bad.write();
  EXPECT_TRUE(bad.file.fail());
}

// Texts that are no valid UTF-8 (a label in Latin-1, a cut character) reach Python's json with
// each stray byte as U+FFFD and every other character as it was, in values and member names;
// the JSON library by itself folds the bytes after a stray one into a made-up character.
TEST(DocumentWriter, JsonWriteKeepsTheCharactersAroundBytesThatAreNoUtf8) {
  KV_SKIP_WITHOUT(ArchiveTest::kPython);
  std::string dir = freshScratch();
  StringJsonWriter j;
  j.outputPath = dir + "/latin.json";
  // In UTF-8, 0xE4 announces a three-byte character, so a decoder that trusts it would swallow the
  // "ge" that follows.
  j.root["label"] = "Tr\xe4ger";
  j.root["cut"] = "x\xc3";
  // Three stray bytes in a row must give three replacement characters, not one for the run. The
  // next entry is valid UTF-8 and has to pass unchanged.
  j.root["list"].append("\xe4\xe4\xe4 abc");
  j.root["list"].append("K\xc3\xb6rper");
  j.root["K\xe4se"] = 1;
  // A deep copy, taken before writing so that a repair made in place would be noticed.
  const Json::Value before = j.root;
  j.write();
  ASSERT_FALSE(j.file.fail());
  EXPECT_EQ(j.root, before);  // the caller's value stays as it was
  // This is Python source, spliced into the script below as the right side of the comparison.
  const QString expected = QStringLiteral(
      "{'label': 'Tr\\ufffdger', 'cut': 'x\\ufffd', 'list': ['\\ufffd\\ufffd\\ufffd abc', 'K\\u00f6rper'],"
      " 'K\\ufffdse': 1}");
  EXPECT_EQ(ArchiveTest::runProgram({ArchiveTest::kPython, QStringLiteral("-c"),
                                     QStringLiteral("import json,sys; d=json.load(open(sys.argv[1], encoding='utf-8'));"
                                                    " sys.exit(0 if d == ") + expected + QStringLiteral(" else 1)"),
                                     QString::fromStdString(j.outputPath)}),
            0)
      << readFile(j.outputPath);
}

TEST(DocumentWriter, JsonWriteLeavesWhatLiesBesideTheTargetAlone) {
  // A link to another file and a plain file, planted where a fixed temporary name would go:
  // neither is followed, written or moved; the text reaches the target only.
  const std::string dir = freshScratch();
  const std::string victim = dir + "/victim.txt";
  writeFile(victim, "keep me");
  for (bool link : {true, false}) {
    SCOPED_TRACE(link ? "link" : "file");
    const std::string target = dir + (link ? "/linked.json" : "/filed.json");
    const std::string planted = target + ".kvtmp";
    if (link)
      std::filesystem::create_symlink(victim, planted);
    else
      writeFile(planted, "planted");
    StringJsonWriter j;
    j.outputPath = target;
    j.root["n"] = 1;
    j.write();
    EXPECT_FALSE(j.file.fail());
    // Had the planted link been renamed onto the target, the target would now be a link itself.
    EXPECT_FALSE(std::filesystem::is_symlink(target));
    EXPECT_EQ(readFile(target), "{\n   \"n\" : 1\n}\n");
    EXPECT_EQ(readFile(victim), "keep me");
    if (link)
      EXPECT_TRUE(std::filesystem::is_symlink(planted));
    else
      EXPECT_EQ(readFile(planted), "planted");
  }
  // The five entries are the victim, two targets and two planted files; any leftover temporary
  // file would raise the count.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                          std::filesystem::directory_iterator()),
            5);
}

TEST(DocumentReader, FreshXmlReaderAndEntries) {
  std::istringstream in("<x a='1'/>");
  Viraz::XMLFileReader r("C:\\proj\\doc.xml", in);
  EXPECT_EQ(r.get_document_file().document_path(), "C:/proj/doc.xml");
  EXPECT_EQ(r.get_document_version(), 0);
  // Before the first read() there is no current element, so the attribute queries answer with zero
  // or an empty string instead of failing, although the document does contain "a".
  EXPECT_EQ(r.get_num_attributes(), 0u);
  EXPECT_FALSE(r.has_attribute("a"));
  EXPECT_STREQ(r.get_attribute_name("a"), "");
  EXPECT_EQ(r.get_int_of_attribute("a"), 0);
  EXPECT_EQ(r.get_uint_of_attribute("a"), 0u);
  EXPECT_EQ(r.get_float_of_attribute("a"), 0.0);
  EXPECT_STREQ(r.get_local_name(), "");
  EXPECT_FALSE(r.map_file_name());
  EXPECT_STREQ(r.get_file_name("mesh.dat"), "mesh.dat");
  EXPECT_TRUE(r.read());
  // A search that does not find its element ends in an exception, not in a quiet return at the end
  // of the input.
  EXPECT_THROW(r.read_upto_start_element("x"), Viraz::ExceptionXMLParsing);
  EXPECT_THROW(r.read_upto_end_element("x"), Viraz::ExceptionXMLParsing);

  int objA = 0;
  // The address of an int stands in for an object and serves purely as an identity. This works as
  // long as the reader just stores and compares the pointer; using it as an object would be
  // undefined behaviour.
  auto* a = reinterpret_cast<Viraz::DataPersistence*>(&objA);
  EXPECT_FALSE(r.is_added(nullptr));
  EXPECT_EQ(r.add_persistence_file("mesh.dat", a), "mesh.dat");
  EXPECT_EQ(r.add_persistence_file("mesh.dat", nullptr), "mesh.dat");  // no renaming here
  EXPECT_TRUE(r.is_added(a));
  // An entry with a null object now exists, yet null still does not count as added.
  EXPECT_FALSE(r.is_added(nullptr));
  EXPECT_EQ(r.get_all_document_names(), (std::vector<std::string>{"mesh.dat", "mesh.dat"}));

  std::string dir = freshScratch();
  // The target file is created even though no binary content was read for it.
  r.read_binary_file((dir + "/restored.bin").c_str());
  EXPECT_TRUE(std::filesystem::exists(dir + "/restored.bin"));
  try {
    r.read_binary_file((dir + "/no/such/file").c_str());
    ADD_FAILURE();
  } catch (const Viraz::ExceptionHandler& e) {
    EXPECT_STREQ(e.what(), "XML reader could not open file.");
  }
}

TEST(DocumentReader, VersionsAndSharedStream) {
  std::istringstream in("{\"a\": 1} tail");
  Viraz::FileReader plain;
  EXPECT_EQ(plain.get_document_version(), 0);
  Viraz::FileReader versioned(in, 5);
  EXPECT_EQ(versioned.get_document_version(), 5);

  Viraz::JsonReader json(in, 2);
  EXPECT_EQ(json.get_document_version(), 2);
  EXPECT_EQ(&json.getStream(), &in);
  std::string first;
  // Extraction into a string stops at white space, so this takes {"a": and leaves 1} for the next
  // read. That read goes through the original stream, which shows that the reader refers to it and
  // keeps no copy.
  json >> first;
  EXPECT_EQ(first, "{\"a\":");
  std::string second;
  in >> second;  // the same bytes move on for both
  EXPECT_EQ(second, "1}");
  Json::Value v;
  std::istringstream doc("{\"k\": [1, 2]}");
  Viraz::JsonReader r(doc, 1);
  // With a Json::Value as target the same operator parses a JSON value instead of taking one word.
  r >> v;
  EXPECT_EQ(v["k"][1].asInt(), 2);
}
