// Host commands called one at a time, as the engine calls them, on small pictures of known colours.
#pragma once

#include <initializer_list>
#include <string>

#include "engine/VEKUnit.h"
#include "host/VEKMain.h"
#include "tests/host/CommandPositions.h"
#include "tests/host/HostFixture.h"

// One argument of a command line, as the engine hands it over: its text and its value.
struct TArgument {
  TArgument(int32_t Value) : Text(std::to_string(Value)), Value(Value) {}
  TArgument(const char* Text) : Text(Text) {}
  TArgument(std::string Text) : Text(std::move(Text)) {}
  std::string Text;
  int32_t Value = 0;
};

// The host with its timer off, so that nothing but the commands a test calls ever runs.
class TCommandTest : public THostTest {
 protected:
  void SetUp() override {
    THostTest::SetUp();
    Form->Timer.SetEnabled(false);
  }

  // Calls the host's command callback with Command and the arguments 1, 2, ... in order.
  int32_t Call(int32_t Command, std::initializer_list<TArgument> Arguments = {}) {
    TExcuteCommandParam Param;
    Param.Command = Command;
    int I = 1;
    for (const TArgument& Argument : Arguments) {
      Param.Texts[I] = Argument.Text;
      Param.Values[I] = Argument.Value;
      ++I;
    }
    return HostCommand(Player->Host(), Param);
  }

  // Sizes the image area to Width x Height and creates the picture there, every pixel Pixel.
  TBitmap& MakePicture(int Width, int Height, uint32_t Pixel) {
    Form->MainImage.SetWidth(Width);
    Form->MainImage.SetHeight(Height);
    TBitmap& Picture = Form->MainImage.Picture();
    Fill(Picture, Pixel);
    return Picture;
  }

  void SetBackground(const TBitmap& Bitmap) {
    Player->Host().ScriptEngine->Background = std::make_unique<TBitmap>(Bitmap);
  }

  static TBitmap Filled(int Width, int Height, uint32_t Pixel) {
    TBitmap Bitmap(Width, Height);
    Fill(Bitmap, Pixel);
    return Bitmap;
  }

  static void Fill(TBitmap& Bitmap, uint32_t Pixel) {
    for (int Y = 0; Y < Bitmap.Height(); ++Y)
      for (int X = 0; X < Bitmap.Width(); ++X) std::memcpy(Bitmap.ScanLine(Y) + X * 4, &Pixel, 4);
  }

  // Every pixel different from its neighbours, the fourth byte 255 as loaded files have it.
  static TBitmap Gradient(int Width, int Height) {
    TBitmap Bitmap(Width, Height);
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X) {
        uint8_t* P = Bitmap.ScanLine(Y) + X * 4;
        P[0] = static_cast<uint8_t>(X * 9 + 1), P[1] = static_cast<uint8_t>(Y * 17 + 2);
        P[2] = static_cast<uint8_t>(X * 5 + Y * 3), P[3] = 255;
      }
    return Bitmap;
  }

  // Runs Action and gives the exit code of the TProcessExit it ends with, or -1 when it returns.
  template <typename TAction>
  static int ExitCodeOf(TAction Action) {
    try {
      Action();
    } catch (const TProcessExit& Exit) {
      return Exit.Code;
    }
    return -1;
  }
};
