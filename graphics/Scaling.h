// Where the script's client area lands in a window or screen of another size, and how large a window opens.
#pragma once

#include <cstdint>

// The client area's place in the output, in output pixels.
struct TFit {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  // The whole multiple the client area is drawn at with nearest pixels; 0 when it is scaled down to fit
  // and so has to be smoothed.
  int Factor = 0;
};

// Centres a client area in an output: at the largest whole multiple (1 or more) that fits, else scaled
// down to fit with its aspect ratio kept (at least 1 x 1). Either side of either size below 1 gives an
// empty rectangle with Factor 0.
TFit FitClientArea(int ClientWidth, int ClientHeight, int OutputWidth, int OutputHeight);

// The whole multiple of the client area a window opens at on a display of Dpi dots per inch: 1 where the
// platform already enlarges windows itself (PlatformScales) or the DPI is unknown (0 or less); otherwise
// Dpi / 96 rounded down, allowing displays that report a few percent less than a whole multiple; lowered
// until the enlarged client area fits the usable area of the screen; never below 1.
int DensityFactor(double Dpi, bool PlatformScales, int ClientWidth, int ClientHeight, int UsableWidth,
                  int UsableHeight);

// Copies Width x Height pixels of 4 bytes from Source (rows SourceStride bytes apart) to To (rows Pitch
// bytes apart), each as a Factor x Factor block, with the fourth byte set to 255: the picture is opaque on
// screen whatever its fourth bytes hold. To must hold Height x Factor rows of Width x Factor pixels.
void EnlargeWhole(const uint8_t* Source, int SourceStride, int Width, int Height, int Factor, uint8_t* To,
                  int Pitch);
