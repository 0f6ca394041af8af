#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "test_support.h"

TEST(WholeFile, WritesThenReadsTheSameBytesAndReplacesAnOldFile) {
    std::string path = make_temp_dir() + "/object.asc";
    const uint8_t first[] = {1, 2, 3, 0, 255};
    ASSERT_TRUE(platform::write_whole_file(path, first, sizeof first));
    const char second[] = "shorter";
    ASSERT_TRUE(platform::write_whole_file(path, second, 3));
    auto bytes = platform::read_whole_file(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (std::vector<uint8_t>{'s', 'h', 'o'}));
    ASSERT_TRUE(platform::write_whole_file(path, nullptr, 0));
    bytes = platform::read_whole_file(path);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->empty());
}

TEST(WholeFile, FailuresReportNothingAndLeaveNoTemporaryFile) {
    std::string dir = make_temp_dir();
    EXPECT_FALSE(platform::read_whole_file(dir + "/missing"));
    EXPECT_FALSE(platform::read_whole_file(dir));  // a directory is not a file
    const char data[] = "x";
    EXPECT_FALSE(platform::write_whole_file(dir + "/no/such/dir/f", data, 1));
    ASSERT_EQ(mkdir((dir + "/taken").c_str(), 0755), 0);
    EXPECT_FALSE(platform::write_whole_file(dir + "/taken", data, 1));  // a directory stays
    DIR* d = opendir(dir.c_str());
    int entries = 0;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') ++entries;
    closedir(d);
    EXPECT_EQ(entries, 1);  // only "taken"
}

TEST(WholeFile, OnlyRegularFilesAreReadAndNeverWaitedFor) {
    const std::string dir = make_temp_dir();
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Each would block or never end if it were read as a file. The read runs in a child
    // process with an alarm, so a hang ends as a failure.
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null")})
        EXPECT_EXIT(
            {
                alarm(20);
                _exit(platform::read_whole_file(path) ? 1 : 0);
            },
            ::testing::ExitedWithCode(0), "")
            << path;
}

TEST(WholeFile, WritingTogetherReplacesAllOrNone) {
    const std::string dir = make_temp_dir();
    const std::string a = dir + "/a", b = dir + "/b", link = dir + "/link", elsewhere = dir + "/elsewhere";
    const char old_a[] = "old a", old_b[] = "old b", data[] = "new";
    ASSERT_TRUE(platform::write_whole_file(a, old_a, 5));
    ASSERT_TRUE(platform::write_whole_file(elsewhere, old_b, 5));
    ASSERT_EQ(symlink(elsewhere.c_str(), link.c_str()), 0);
    std::string reason;
    // The second target is a folder: the first keeps its old bytes.
    ASSERT_EQ(mkdir(b.c_str(), 0755), 0);
    EXPECT_FALSE(platform::write_files_together({{a, data, 3}, {b, data, 3}}, reason));
    EXPECT_EQ(reason, b + ": Is a directory");
    EXPECT_EQ(platform::read_whole_file(a), std::vector<uint8_t>(old_a, old_a + 5));
    // A link is replaced by the file; what it pointed to stays.
    EXPECT_TRUE(platform::write_files_together({{a, data, 3}, {link, data, 3}}, reason)) << reason;
    EXPECT_EQ(platform::read_whole_file(a), std::vector<uint8_t>(data, data + 3));
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(platform::read_whole_file(elsewhere), std::vector<uint8_t>(old_b, old_b + 5));
}

// Under a file-size limit (ulimit -f) a write past it used to end the process with
// SIGXFSZ, leaving its temporary behind. It now fails as a full disk does: the reason
// says which limit, the old file keeps its bytes, no temporary stays, and the process goes
// on. In a child process, so the limit binds it alone.
int write_under_file_size_limit(const std::string& path) {
    const rlimit limit{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    const std::vector<uint8_t> big(100000, 'x');
    std::string reason;
    if (platform::write_files_together({{path, big.data(), big.size()}}, reason)) return 4;
    return reason == path + ": the file size limit of this program was reached (File too large)" ? 0 : 5;
}

TEST(WholeFile, WriteBeyondTheFileSizeLimitFailsAndKeepsTheOldFile) {
    const std::string dir = make_temp_dir();
    const std::string path = dir + "/object.asc";
    const char old[] = "old bytes";
    ASSERT_TRUE(platform::write_whole_file(path, old, sizeof old));
    EXPECT_EXIT(_exit(write_under_file_size_limit(path)), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(platform::read_whole_file(path), std::vector<uint8_t>(old, old + sizeof old));
    DIR* d = opendir(dir.c_str());
    int entries = 0;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') ++entries;
    closedir(d);
    EXPECT_EQ(entries, 1);  // no object.asc.part-... left
}
