#include "files/file_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "files_test_support.h"

namespace lumar::files {
namespace {

using test::Folder;

TEST(FileReader, ReadsInPiecesNoLargerThanAsked) {
  Folder folder;
  const std::string text(10000, 'x');
  const std::string path = folder.Write("in.txt", text);
  FileReader reader;
  std::string error;
  ASSERT_TRUE(reader.Open(path, error)) << error;
  EXPECT_EQ(reader.size_at_open(), text.size());
  std::string all;
  int pieces = 0;
  while (!reader.at_end()) {
    std::string piece;
    ASSERT_TRUE(reader.ReadPiece(piece, 4096, error)) << error;
    EXPECT_LE(piece.size(), 4096u);
    all += piece;
    ++pieces;
  }
  EXPECT_EQ(all, text);
  EXPECT_GE(pieces, 3);
}

// A file shortened while it is read is an error with its reason, never a crash (a mapped
// file would end the program with SIGBUS) and never a text taken as whole.
TEST(FileReader, AFileThatShrinksWhileReadIsAnError) {
  Folder folder;
  const std::string path = folder.Write("in.txt", std::string(100000, 'a'));
  FileReader reader;
  std::string error;
  ASSERT_TRUE(reader.Open(path, error));
  std::string piece;
  ASSERT_TRUE(reader.ReadPiece(piece, 1000, error));
  ASSERT_EQ(::truncate(path.c_str(), 5000), 0);
  bool ok = true;
  while (ok && !reader.at_end()) ok = reader.ReadPiece(piece, 1000, error);
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("became shorter while it was read (5000 of 100000 bytes)"),
            std::string::npos)
      << error;

  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes, error));  // read afresh, it is whole again
  EXPECT_EQ(bytes.size(), 5000u);
}

TEST(ReadWholeFile, EndsAtTheFirstNulWhenAskedAndRefusesFolders) {
  Folder folder;
  std::string text = "before";
  text += '\0';
  text += std::string(3 << 20, '\0');  // more than one piece
  const std::string path = folder.Write("nul.txt", text);
  std::string bytes;
  std::string error;
  ASSERT_TRUE(ReadWholeFile(path, bytes, error, true));
  EXPECT_LT(bytes.size(), 2u << 20);  // not read whole
  EXPECT_EQ(bytes.substr(0, 7), text.substr(0, 7));
  ASSERT_TRUE(ReadWholeFile(path, bytes, error));
  EXPECT_EQ(bytes, text);

  EXPECT_FALSE(ReadWholeFile(folder.path().string(), bytes, error));
  EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;
  EXPECT_FALSE(ReadWholeFile(folder / "absent", bytes, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
}  // namespace lumar::files
