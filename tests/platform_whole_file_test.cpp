#include <dirent.h>
#include <gtest/gtest.h>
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
