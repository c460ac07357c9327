// The host on the in-memory window system, inside a fresh game folder: the player without a screen.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/Faults.h"
#include "host/Player.h"
#include "platform/MemoryWindow.h"
#include "tests/platform/BmpMaker.h"

class THostTest : public testing::Test {
 protected:
  void SetUp() override {
    Previous = std::filesystem::current_path();
    Folder = std::filesystem::temp_directory_path() /
             ("vek-host-" + std::to_string(::getpid()) + "-" +
              testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    std::filesystem::current_path(Folder);
    Window = std::make_unique<TMemoryWindow>();
    NewPlayer();
  }

  void TearDown() override {
    EndPlayer();
    Window.reset();
    std::filesystem::current_path(Previous);
    std::filesystem::remove_all(Folder);
  }

  // A player on Window (after the one there was), with Diagnostics as its diagnostics.
  void NewPlayer(std::FILE* Diagnostics = nullptr) {
    EndPlayer();
    Player = std::make_unique<TPlayer>(*Window, Diagnostics);
    Form = &Player->Form;
  }
  void EndPlayer() {
    Form = nullptr;
    Player.reset();
  }
  // A new player on a new window, as after closing the program.
  void Restart() {
    EndPlayer();
    Window = std::make_unique<TMemoryWindow>();
    NewPlayer();
  }

  // Writes Main.Vek; Lines are CP949 text, one statement each.
  static void Script(std::initializer_list<std::string> Lines) {
    std::ofstream File("Main.Vek", std::ios::binary);
    for (const std::string& Line : Lines) File << Line << "\r\n";
  }

  static void WriteFile(const std::string& Name, const std::string& Bytes) {
    std::ofstream(Name, std::ios::binary).write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  }

  static TBitmap Solid(int Width, int Height, uint8_t B, uint8_t G, uint8_t R) {
    TBitmap Bitmap(Width, Height);
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X) {
        uint8_t* P = Bitmap.ScanLine(Y) + X * 4;
        P[0] = B, P[1] = G, P[2] = R;
      }
    return Bitmap;
  }

  static void WriteBmp(const std::string& Name, const TBitmap& Picture) {
    WriteFile(Name, EncodeBmp(Picture));
  }

  // Runs the message loop as the player does; the exit code when the window closed, else -1.
  int Run() {
    try {
      Window->Run();
    } catch (const TProcessExit& Exit) {
      return Exit.Code;
    }
    return -1;
  }

  static uint32_t PixelAt(const TBitmap& Bitmap, int X, int Y) {
    uint32_t Value;
    std::memcpy(&Value, Bitmap.ScanLine(Y) + X * 4, 4);
    return Value;
  }

  std::filesystem::path Previous, Folder;
  std::unique_ptr<TMemoryWindow> Window;
  std::unique_ptr<TPlayer> Player;
  TBasic* Form = nullptr;  // the player's window part
};

// Pixel values as 0xAARRGGBB words read from the little-endian B, G, R, fourth bytes.
inline constexpr uint32_t White = 0xFFFFFFFF;
inline constexpr uint32_t Rgb(uint8_t R, uint8_t G, uint8_t B) {
  return 0xFF000000u | (uint32_t{R} << 16) | (uint32_t{G} << 8) | B;
}
