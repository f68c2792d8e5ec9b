/*
 * Checks how text files become lines and lines become files again. The byte cases need neither
 * disk nor heap; the other tests go through real files in a scratch folder and lists on a
 * TextHeap. A SourceText takes over each list that is made and frees it, and being declared after
 * the heap it is gone before the heap is.
 */
#include "editor_fixture.h"

#include <sys/stat.h>

#include <filesystem>

namespace korvel::test {
namespace {

struct ByteCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    // Differs from the bytes read where line ends were not CR LF, a long line was split or Ctrl-Z
    // cut the text.
    std::string writtenBack;
};

class TextBytes : public ::testing::TestWithParam<ByteCase> {};

TEST_P(TextBytes, ReadAndWriteBack)
{
    const ByteCase& c = GetParam();
    EXPECT_EQ(splitTextBytes(c.bytes), c.lines);
    // Joins the expected lines, not the ones just split, so the two directions fail independently.
    EXPECT_EQ(joinTextLines(c.lines), c.writtenBack);
}

// In MixedLineEnds, LF followed by CR counts as two line ends and gives the empty line between d
// and e. A line of exactly 255 characters gets no empty piece after it, while 300 become 255 and
// 45. The Ctrl-Z literal is broken in two because e and f would otherwise be read as further hex
// digits.
INSTANTIATE_TEST_SUITE_P(
    Files, TextBytes,
    ::testing::Values(
        ByteCase{"CrLf", "abc\r\n", {"abc", ""}, "abc\r\n"}, ByteCase{"NoLineEnd", "abc", {"abc"}, "abc"},
        ByteCase{"Empty", "", {}, ""}, ByteCase{"CrWithoutLf", "a\rb", {"a", "b"}, "a\r\nb"},
        ByteCase{"LfOnly", "ab\ncd\n", {"ab", "cd", ""}, "ab\r\ncd\r\n"},
        ByteCase{"MixedLineEnds", "a\rb\nc\r\nd\n\re", {"a", "b", "c", "d", "", "e"}, "a\r\nb\r\nc\r\nd\r\n\r\ne"},
        ByteCase{"CtrlZInTheMiddle",
                 "ab\r\ncd\x1a"
                 "ef\r\ngh",
                 {"ab", "cd"},
                 "ab\r\ncd"},
        ByteCase{"LineOf255ThenCrLf",
                 std::string(255, 'x') + "\r\nb",
                 {std::string(255, 'x'), "b"},
                 std::string(255, 'x') + "\r\nb"},
        ByteCase{"LongLfLineInPieces",
                 std::string(300, 'y') + "\n" + std::string(210, 'z'),
                 {std::string(255, 'y'), std::string(45, 'y'), std::string(210, 'z')},
                 std::string(255, 'y') + "\r\n" + std::string(45, 'y') + "\r\n" + std::string(210, 'z')}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(TextFile, WritesThroughATemporaryFileAndReadsBack)
{
    TempFolder folder;
    const std::string path = folder.path("AMPEL.KOR");
    writeBytes(path, "old");
    TextHeap heap;
    SourceText text;
    text.replace(buildTextList(heap, {"HA 0", "\x94l", ""}));
    ASSERT_EQ(writeTextFile(path, text.first), kubel::file::FileWriteResult::Ok);
    EXPECT_EQ(readBytes(path), "HA 0\r\n\x94l\r\n");
    // One entry in the folder: the file itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.folder()), {}), 1)
        << "no temporary file is left";

    TextLine* read = nullptr;
    ASSERT_EQ(readTextFile(path, heap, read), ReadResult::Ok);
    SourceText back;
    back.replace(read);
    EXPECT_EQ(joinTextLines(back.first), "HA 0\r\n\x94l\r\n");
}

TEST(TextFile, ReadingStopsWhenMemoryRunsShortAndKeepsWhatWasRead)
{
    TempFolder folder;
    std::string bytes;
    for (int i = 0; i < 100; ++i) bytes += std::string(50, 'a') + "\r\n";
    writeBytes(folder.path("BIG.KOR"), bytes);
    TextHeap heap(3000); // room for about 40 lines before the last 1000 bytes
    TextLine* read = nullptr;
    EXPECT_EQ(readTextFile(folder.path("BIG.KOR"), heap, read), ReadResult::Incomplete);
    SourceText text;
    text.replace(read);
    const int n = countLines(text.first);
    EXPECT_GT(n, 30);
    // The closing line end makes the whole file 101 lines, the last one empty, so fewer means the
    // reading stopped early.
    EXPECT_LT(n, 101);
    // This call sets read to none first; the partial list is not lost, as text already owns it.
    EXPECT_EQ(readTextFile(folder.path("NONE.KOR"), heap, read), ReadResult::NotOpen);
}

TEST(TextFile, FoldersDevicesAndFifosAreRefusedAtOnce)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.path("ORDNER.KOR"));
    ASSERT_EQ(::mkfifo(folder.path("FIFO.KOR").c_str(), 0600), 0);
    TextHeap heap(3000);
    for (const std::string& path : {folder.path("ORDNER.KOR"), folder.path("FIFO.KOR"), std::string("/dev/zero")}) {
        TextLine* read = nullptr;
        FileReadResult problem = FileReadResult::Ok;
        // Opening succeeds even for a folder, so it does not prove that the path can be read as a
        // text file; /dev/zero would never come to an end.
        EXPECT_TRUE(fileOpensForReading(path)) << path; // and does not wait for a writer
        EXPECT_EQ(readTextFile(path, heap, read, &problem), ReadResult::Refused) << path;
        EXPECT_EQ(problem, FileReadResult::NotAFile) << path;
        EXPECT_EQ(read, nullptr);
    }
}

} // namespace
} // namespace korvel::test
