// The picture's size on the page, in CSS pixels: as large as the stage allows with its aspect kept; a whole
// multiple of the picture (sharp pixels) when that fills at least WholeShare of the limiting side, otherwise
// scaled smoothly to fill it (a 390-pixel-wide phone shows a 640-pixel picture 390 pixels wide).
export const WholeShare = 0.9;

// { Width, Height, Sharp } for a Width x Height picture on an AreaWidth x AreaHeight stage; null when
// either is empty.
export function FitPicture(AreaWidth, AreaHeight, Width, Height) {
  if (!(AreaWidth >= 1 && AreaHeight >= 1 && Width >= 1 && Height >= 1)) return null;
  const Limit = Math.min(AreaWidth / Width, AreaHeight / Height);
  const Whole = Math.floor(Limit);
  if (Whole >= 1 && Whole >= Limit * WholeShare) return { Width: Width * Whole, Height: Height * Whole, Sharp: true };
  return { Width: Width * Limit, Height: Height * Limit, Sharp: false };
}

// Keeps the canvas Screen fitted to the stage's content box (inside its safe-area padding) as the window,
// the orientation, full screen or the picture's size change. Returns the function that fits it again.
export function KeepFitted(Stage, Screen) {
  const Fit = () => {
    const Style = getComputedStyle(Stage);
    const Width = Stage.clientWidth - parseFloat(Style.paddingLeft) - parseFloat(Style.paddingRight);
    const Height = Stage.clientHeight - parseFloat(Style.paddingTop) - parseFloat(Style.paddingBottom);
    const Shown = FitPicture(Width, Height, Screen.width, Screen.height);
    if (!Shown) return;
    Screen.style.width = Shown.Width + 'px';
    Screen.style.height = Shown.Height + 'px';
    Screen.classList.toggle('sharp', Shown.Sharp);
  };
  window.addEventListener('resize', Fit);
  document.addEventListener('fullscreenchange', Fit);
  if (window.ResizeObserver) new ResizeObserver(Fit).observe(Stage);
  return Fit;
}
