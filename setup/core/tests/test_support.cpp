/*
 * Helpers shared by the tests: a folder that cleans up after itself, whole-file reading and
 * writing, and generators for SZDD files and repeatable sample data.
 */
#include "test_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace setup::test {

TemporaryFolder::TemporaryFolder()
{
    // mkdtemp overwrites the six X in place, so it needs a writable buffer.
    std::string pattern = (fs::temp_directory_path() / "setup-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code error;
    // A test may have taken write permission from the folder, and then its entries could not be
    // removed. The error code keeps both calls from throwing inside a destructor.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(path_, error);
}

void writeFile(const fs::path& file, std::string_view bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string szddLiterals(std::string_view data, char missingChar)
{
    std::string out("SZDD\x88\xF0\x27\x33", 8);
    out += 'A';
    out += missingChar;
    // The expanded size as four bytes, lowest first: 300 becomes 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((data.size() >> shift) & 0xFF);
    for (std::size_t at = 0; at < data.size(); at += 8) {
        std::size_t n = std::min<std::size_t>(8, data.size() - at);
        // One flag bit for each byte of the group, lowest bit first. A full group gives FF, a last
        // group of three bytes gives 07.
        out += static_cast<char>((1u << n) - 1); // a set bit: a literal byte
        out += data.substr(at, n);
    }
    return out;
}

std::string sampleData(std::size_t size)
{
    std::string data;
    // A round adds 9 or 10 bytes and ends with the byte i % 256, so it takes 2409 bytes until the
    // value 255 has appeared. The last round is cut to size.
    for (std::size_t i = 0; data.size() < size; ++i) {
        data += "Kubel " + std::to_string(i % 17) + " ";
        data += static_cast<char>(i % 256);
    }
    data.resize(size);
    return data;
}

} // namespace setup::test
