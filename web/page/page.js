// The page's side of the player: the canvas, input, fonts, game files (demo, folders, zips) and the
// calls the WebAssembly player makes (VekPage.*). Loads vek.js once the fonts and the demo are under way.
'use strict';

(function () {
  const Screen = document.getElementById('screen');
  const Stage = document.getElementById('stage');
  const Context = Screen.getContext('2d');
  const Status = document.getElementById('status');
  const FaultBox = document.getElementById('fault');
  const EndedBox = document.getElementById('ended');
  const ButtonFace = 'rgb(240, 240, 240)';
  const FontFamily = 'VekFace';
  // Bounds on what a dropped game may make the page hold: files, bytes and queued input.
  const MaxGameBytes = 512 * 1024 * 1024;
  const MaxGameFiles = 20000;
  const MaxQueuedEvents = 256;
  const MaxTextWidth = 16384;

  const Kind = { KeyDown: 1, KeyUp: 2, Mouse: 3, Close: 4, Blur: 5 };

  let ClientWidth = 640;
  let ClientHeight = 480;
  let Playing = false;
  let Events = [];
  let Waiter = null;
  let WaitTimer = 0;
  let GameWaiter = null;
  let PendingFolder = null;
  let CurrentFolder = null;
  let CurrentRoot = null;
  let Switching = false;
  let GameCount = 0;
  const TextCanvas = document.createElement('canvas');
  const Text = TextCanvas.getContext('2d', { willReadFrequently: true });

  function SetStatus(Message) { Status.textContent = Message; }

  // ----- what tests and the player read -----
  const Page = {
    Presents: 0,          // pictures shown
    FirstPictureAt: 0,    // performance.now() of the first picture with pixels
    Waiting: false,       // the player sleeps until input arrives
    State: 'loading',     // loading, playing, ended
    LastFault: '',
    Times: {},            // performance.now() when the fonts, the player and the demo were ready
    Frames: null,         // when an array: each picture shown adds its pixel at Probe
    Probe: [0, 0],
  };
  window.VekPage = Page;

  // ----- input -----
  function Post(Event) {
    if (!Playing || Events.length >= MaxQueuedEvents) return;
    Events.push(Event);
    Wake();
  }

  function Wake() {
    if (!Waiter) return;
    const Resolve = Waiter;
    Waiter = null;
    clearTimeout(WaitTimer);
    Page.Waiting = false;
    Resolve();
  }

  function Pack(Kind_, Code, Shift, Ctrl, Alt, Repeat) {
    return ((Kind_ << 24) | (Shift ? 1 << 28 : 0) | (Ctrl ? 1 << 29 : 0) | (Alt ? 1 << 30 : 0) |
      (Repeat ? 1 << 31 : 0) | (Code & 0xFFFF)) | 0;
  }

  // The Windows virtual-key code, which the browser's keyCode already is for most keys and layouts; a few
  // browsers number these punctuation keys their own way. A key without a code is 255, as on the desktop:
  // every key that goes down counts.
  const PunctuationKeys = { Semicolon: 186, Equal: 187, Minus: 189 };
  const KeyWithoutCode = 255;
  function VirtualKey(Event) {
    const Physical = Event.code || '';
    let Code = Event.keyCode || 0;
    if (PunctuationKeys[Physical] && (Code === 59 || Code === 61 || Code === 173)) return PunctuationKeys[Physical];
    if (Code === 224) return 91;  // the Meta key in some browsers
    if (Code === 229 || Code === 0) {  // composing, or unknown: the key's US position
      if (/^Key[A-Z]$/.test(Physical)) return Physical.charCodeAt(3);
      if (/^Digit[0-9]$/.test(Physical)) return Physical.charCodeAt(5);
      return KeyWithoutCode;
    }
    return Code;
  }

  function IsPageKey(Event) {
    return Event.key === 'F11' || Event.key === 'F12' || (Event.key === 'Enter' && Event.altKey);
  }

  window.addEventListener('keydown', (Event) => {
    if (!FaultBox.hidden && (Event.key === 'Enter' || Event.key === 'Escape')) {
      HideFault();
      Event.preventDefault();
      return;
    }
    if (IsPageKey(Event)) {
      Event.preventDefault();
      if (Event.repeat) return;
      // The page's own keys: no script sees them, and a held Alt does not count as a key of its own.
      Post(Pack(Kind.Blur, 0));
      if (Event.key === 'F12') SaveScreenshot(); else ToggleFullScreen();
      return;
    }
    if (!Playing) return;
    if (!Event.ctrlKey && !Event.metaKey) Event.preventDefault();
    Post(Pack(Kind.KeyDown, VirtualKey(Event), Event.shiftKey, Event.ctrlKey, Event.altKey, Event.repeat));
  });
  window.addEventListener('keyup', (Event) => {
    if (!Playing) return;
    Post(Pack(Kind.KeyUp, VirtualKey(Event)));
  });
  window.addEventListener('blur', () => Post(Pack(Kind.Blur, 0)));
  Stage.addEventListener('mousedown', (Event) => {
    if (Event.target !== Screen && Event.target !== Stage) return;  // the boxes' own buttons
    const Button = { 0: 1, 2: 2, 1: 3 }[Event.button];
    if (Button) Post(Pack(Kind.Mouse, Button));
    Event.preventDefault();
  });
  Stage.addEventListener('contextmenu', (Event) => Event.preventDefault());

  // ----- the picture, scaled keeping its aspect: whole multiples sharp, smaller sizes smooth -----
  function Fit() {
    const Ratio = window.devicePixelRatio || 1;
    const Width = Stage.clientWidth * Ratio;
    const Height = Stage.clientHeight * Ratio;
    if (Width < 1 || Height < 1) return;
    const Factor = Math.min(Math.floor(Width / ClientWidth), Math.floor(Height / ClientHeight));
    let ShownWidth;
    let ShownHeight;
    if (Factor >= 1) {
      ShownWidth = ClientWidth * Factor;
      ShownHeight = ClientHeight * Factor;
    } else if (Width * ClientHeight <= Height * ClientWidth) {
      ShownWidth = Width;
      ShownHeight = Math.max(1, Math.round(ClientHeight * Width / ClientWidth));
    } else {
      ShownHeight = Height;
      ShownWidth = Math.max(1, Math.round(ClientWidth * Height / ClientHeight));
    }
    Screen.style.width = ShownWidth / Ratio + 'px';
    Screen.style.height = ShownHeight / Ratio + 'px';
    Screen.classList.toggle('sharp', Factor >= 1);
  }
  window.addEventListener('resize', Fit);
  document.addEventListener('fullscreenchange', Fit);

  function ToggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else Stage.requestFullscreen().catch(() => {});
  }

  function SaveScreenshot() {
    const Now = new Date();
    const Two = (N) => String(N).padStart(2, '0');
    const Name = 'vek-' + Now.getFullYear() + Two(Now.getMonth() + 1) + Two(Now.getDate()) + '-' +
      Two(Now.getHours()) + Two(Now.getMinutes()) + Two(Now.getSeconds()) + '.png';
    Screen.toBlob((Blob) => {
      if (!Blob) return;
      const Link = document.createElement('a');
      Link.href = URL.createObjectURL(Blob);
      Link.download = Name;
      Link.click();
      setTimeout(() => URL.revokeObjectURL(Link.href), 10000);
    }, 'image/png');
  }
  document.getElementById('fullscreen').addEventListener('click', ToggleFullScreen);
  document.getElementById('screenshot').addEventListener('click', SaveScreenshot);

  // ----- boxes -----
  function ShowFault(Message) {
    Page.LastFault = Message;
    document.getElementById('fault-text').textContent = Message;
    FaultBox.hidden = false;
  }
  function HideFault() { FaultBox.hidden = true; }
  document.getElementById('fault-ok').addEventListener('click', HideFault);
  document.getElementById('again').addEventListener('click', () => {
    EndedBox.hidden = true;
    if (CurrentFolder) StartGame(CurrentFolder);
  });

  // ----- text: measured and drawn by the canvas in the bundled face -----
  function FontOf(Pixels, Bold) { return (Bold ? 'bold ' : '') + Pixels + 'px ' + FontFamily + ', sans-serif'; }
  function Metrics(Pixels, Bold) {
    Text.font = FontOf(Pixels, Bold);
    const Sample = Text.measureText('');
    const Ascent = Math.ceil(Sample.fontBoundingBoxAscent || Pixels * 0.8);
    const Descent = Math.ceil(Sample.fontBoundingBoxDescent || Pixels * 0.2);
    return { Ascent, Height: Ascent + Descent };
  }

  // ----- game files -----
  function Clean(Path) {
    return Path.replace(/\\/g, '/').split('/').filter((Part) => Part && Part !== '.' && Part !== '..').join('/');
  }

  function RemoveTree(Path) {
    const FS = Module.FS;
    let Info;
    try { Info = FS.stat(Path); } catch (Error_) { return; }
    if (FS.isDir(Info.mode)) {
      for (const Name of FS.readdir(Path)) if (Name !== '.' && Name !== '..') RemoveTree(Path + '/' + Name);
      FS.rmdir(Path);
    } else {
      FS.unlink(Path);
    }
  }

  // Puts Files ([{Path, Data}]) in a fresh folder and plays the game whose Main.Vek lies shallowest.
  function InstallGame(Files, Label) {
    const Scripts = Files.filter((File) => File.Path.split('/').pop().toLowerCase() === 'main.vek')
      .sort((A, B) => A.Path.split('/').length - B.Path.split('/').length || (A.Path < B.Path ? -1 : 1));
    if (Scripts.length === 0) throw new Error('"' + Label + '" holds no Main.Vek: it is not a game.');
    const Root = '/games/' + (++GameCount);
    const FS = Module.FS;
    for (const File of Files) {
      const Slash = File.Path.lastIndexOf('/');
      FS.mkdirTree(Root + '/' + (Slash > 0 ? File.Path.slice(0, Slash) : ''));
      FS.writeFile(Root + '/' + File.Path, File.Data);
    }
    const Script = Scripts[0].Path;
    const Folder = Root + (Script.includes('/') ? '/' + Script.slice(0, Script.lastIndexOf('/')) : '');
    // A script saved as MAIN.VEK on a system that ignores case is the game's Main.Vek all the same.
    if (!Script.endsWith('Main.Vek')) FS.writeFile(Folder + '/Main.Vek', FS.readFile(Root + '/' + Script));
    SetStatus(Label);
    StartGame(Folder, Root);
  }

  function StartGame(Folder, Root) {
    Page.Times.Start = performance.now();
    HideFault();
    EndedBox.hidden = true;
    PendingFolder = Folder;
    if (Root !== undefined) {
      if (CurrentRoot && CurrentRoot !== Root && CurrentRoot !== '/games/demo') {
        const Old = CurrentRoot;
        setTimeout(() => { if (CurrentRoot !== Old) RemoveTree(Old); }, 0);
      }
      CurrentRoot = Root;
    }
    if (Playing) {
      // The running game closes first, as its window would; the player then asks for the next one.
      Switching = true;
      Events = [];
      Events.push(Pack(Kind.Close, 0));
      Wake();
    } else if (GameWaiter) {
      const Resolve = GameWaiter;
      GameWaiter = null;
      Resolve();
    }
  }

  async function OpenFileList(Entries, Label) {
    // Entries: [{Path, File}] from a folder picker or a drop.
    let Total = 0;
    if (Entries.length > MaxGameFiles) throw new Error('Too many files (more than ' + MaxGameFiles + ').');
    for (const Entry of Entries) Total += Entry.File.size;
    if (Total > MaxGameBytes) throw new Error('The game is too large (more than 512 MB).');
    const Files = [];
    for (const Entry of Entries)
      Files.push({ Path: Clean(Entry.Path), Data: new Uint8Array(await Entry.File.arrayBuffer()) });
    InstallGame(Files.filter((File) => File.Path), Label);
  }

  async function OpenZip(File) {
    if (File.size > MaxGameBytes) throw new Error('"' + File.name + '" is too large (more than 512 MB).');
    const Files = await Unzip(new Uint8Array(await File.arrayBuffer()), File.name);
    InstallGame(Files, File.name);
  }

  // Runs an opening and shows what went wrong in the fault box; the game that plays goes on.
  function Attempt(Work) {
    Work().catch((Error_) => ShowFault('Cannot open the game: ' + (Error_ && Error_.message ? Error_.message : Error_)));
  }

  document.getElementById('open-folder').addEventListener('change', (Event) => {
    const List = Array.from(Event.target.files || []);
    Event.target.value = '';
    if (List.length === 0) return;
    const Label = (List[0].webkitRelativePath || List[0].name).split('/')[0];
    Attempt(() => OpenFileList(List.map((File) => ({ Path: File.webkitRelativePath || File.name, File })), Label));
  });
  document.getElementById('open-zip').addEventListener('change', (Event) => {
    const File = Event.target.files && Event.target.files[0];
    Event.target.value = '';
    if (File) Attempt(() => OpenZip(File));
  });

  // ----- drag and drop: a folder, a .zip, or loose files -----
  const Drop = document.getElementById('drop');
  let DragDepth = 0;
  window.addEventListener('dragenter', (Event) => { Event.preventDefault(); DragDepth++; Drop.hidden = false; });
  window.addEventListener('dragleave', () => { if (--DragDepth <= 0) { DragDepth = 0; Drop.hidden = true; } });
  window.addEventListener('dragover', (Event) => Event.preventDefault());
  window.addEventListener('drop', (Event) => {
    Event.preventDefault();
    DragDepth = 0;
    Drop.hidden = true;
    const Items = Array.from(Event.dataTransfer.items || []).filter((Item) => Item.kind === 'file');
    const Roots = Items.map((Item) => (Item.webkitGetAsEntry ? Item.webkitGetAsEntry() : null)).filter(Boolean);
    const Loose = Array.from(Event.dataTransfer.files || []);
    Attempt(async () => {
      if (Roots.length === 1 && Roots[0].isFile && /\.zip$/i.test(Roots[0].name)) return OpenZip(Loose[0]);
      if (Roots.length === 0 && Loose.length === 1 && /\.zip$/i.test(Loose[0].name)) return OpenZip(Loose[0]);
      const Entries = [];
      for (const Root of Roots) await Walk(Root, '', Entries);
      const Label = Roots.length === 1 ? Roots[0].name : 'Dropped files';
      return OpenFileList(Entries, Label);
    });
  });

  async function Walk(Entry, Prefix, Out) {
    if (Out.length > MaxGameFiles) throw new Error('Too many files (more than ' + MaxGameFiles + ').');
    if (Entry.isFile) {
      const File = await new Promise((Resolve, Reject) => Entry.file(Resolve, Reject));
      Out.push({ Path: Prefix + Entry.name, File });
      return;
    }
    const Reader = Entry.createReader();
    for (;;) {
      const Batch = await new Promise((Resolve, Reject) => Reader.readEntries(Resolve, Reject));
      if (Batch.length === 0) break;
      for (const Child of Batch) await Walk(Child, Prefix + Entry.name + '/', Out);
    }
  }

  // ----- zip archives: stored and deflated entries; names in UTF-8 or, in old archives, CP949 -----
  const Utf8 = new TextDecoder('utf-8', { fatal: true });
  const Korean = new TextDecoder('euc-kr');

  function EntryName(Bytes, Flags, Extra) {
    // An Info-ZIP Unicode path field carries the UTF-8 name beside a name in the local code page.
    for (let At = 0; At + 4 <= Extra.length;) {
      const Id = Extra[At] | (Extra[At + 1] << 8);
      const Length = Extra[At + 2] | (Extra[At + 3] << 8);
      if (Id === 0x7075 && Length >= 5 && At + 4 + Length <= Extra.length && Extra[At + 4] === 1) {
        try { return Utf8.decode(Extra.subarray(At + 9, At + 4 + Length)); } catch (Error_) { break; }
      }
      At += 4 + Length;
    }
    if (Flags & 0x800) return new TextDecoder('utf-8').decode(Bytes);
    try { return Utf8.decode(Bytes); } catch (Error_) { return Korean.decode(Bytes); }
  }

  async function Inflate(Raw, Size, Name) {
    const Stream = new Blob([Raw]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    const Reader = Stream.getReader();
    const Out = new Uint8Array(Size);
    let Filled = 0;
    try {
      for (;;) {
        const { done, value } = await Reader.read();
        if (done) break;
        if (Filled + value.length > Size) throw new Error('"' + Name + '" is larger than the archive says');
        Out.set(value, Filled);
        Filled += value.length;
      }
    } catch (Error_) {
      Reader.cancel().catch(() => {});
      if (Error_ instanceof Error && /larger than/.test(Error_.message)) throw Error_;
      throw new Error('"' + Name + '" is damaged in the archive');
    }
    if (Filled !== Size) throw new Error('"' + Name + '" is damaged in the archive');
    return Out;
  }

  async function Unzip(Bytes, Label) {
    const View = new DataView(Bytes.buffer, Bytes.byteOffset, Bytes.byteLength);
    const Damaged = (What) => new Error('"' + Label + '" is not a readable zip archive (' + What + ')');
    let End = -1;
    for (let At = Bytes.length - 22; At >= Math.max(0, Bytes.length - 22 - 65535); At--) {
      if (View.getUint32(At, true) === 0x06054b50) { End = At; break; }
    }
    if (End < 0) throw Damaged('no central directory');
    const Count = View.getUint16(End + 10, true);
    const Directory = View.getUint32(End + 16, true);
    if (Count === 0xFFFF || Directory === 0xFFFFFFFF) throw Damaged('ZIP64 archives are not supported');
    if (Count > MaxGameFiles) throw Damaged('too many files');
    const Files = [];
    let Total = 0;
    let At = Directory;
    for (let Index = 0; Index < Count; Index++) {
      if (At + 46 > Bytes.length || View.getUint32(At, true) !== 0x02014b50) throw Damaged('damaged central directory');
      const Flags = View.getUint16(At + 8, true);
      const Method = View.getUint16(At + 10, true);
      const Packed = View.getUint32(At + 20, true);
      const Size = View.getUint32(At + 24, true);
      const NameLength = View.getUint16(At + 28, true);
      const ExtraLength = View.getUint16(At + 30, true);
      const CommentLength = View.getUint16(At + 32, true);
      const Local = View.getUint32(At + 42, true);
      if (At + 46 + NameLength + ExtraLength > Bytes.length) throw Damaged('damaged central directory');
      // Decoded first: in CP949 the byte of "\\" also ends some characters.
      const Written = EntryName(Bytes.subarray(At + 46, At + 46 + NameLength), Flags,
        Bytes.subarray(At + 46 + NameLength, At + 46 + NameLength + ExtraLength));
      const Name = Clean(Written);
      At += 46 + NameLength + ExtraLength + CommentLength;
      if (!Name || Written.endsWith('/') || Written.endsWith('\\')) continue;  // folders
      if (Flags & 1) throw Damaged('"' + Name + '" is encrypted');
      if (Local + 30 > Bytes.length || View.getUint32(Local, true) !== 0x04034b50) throw Damaged('damaged entry "' + Name + '"');
      const Start = Local + 30 + View.getUint16(Local + 26, true) + View.getUint16(Local + 28, true);
      if (Start + Packed > Bytes.length) throw Damaged('"' + Name + '" is cut short');
      Total += Size;
      if (Total > MaxGameBytes) throw Damaged('more than 512 MB unpacked');
      const Raw = Bytes.subarray(Start, Start + Packed);
      let Data;
      if (Method === 0) {
        if (Packed !== Size) throw Damaged('damaged entry "' + Name + '"');
        Data = Raw.slice();
      } else if (Method === 8) {
        Data = await Inflate(Raw, Size, Name);
      } else {
        throw Damaged('"' + Name + '" uses compression method ' + Method + ', not stored or deflated');
      }
      Files.push({ Path: Name, Data });
    }
    return Files;
  }

  // ----- what the player calls (see web/*.cpp) -----
  Page.nextEvent = () => (Events.length ? Events.shift() : 0);
  Page.waitEvent = (Milliseconds) => new Promise((Resolve) => {
    if (Events.length) { Resolve(); return; }
    Waiter = Resolve;
    Page.Waiting = Milliseconds < 0;
    if (Milliseconds >= 0) WaitTimer = setTimeout(Wake, Milliseconds);
  });
  Page.nextFrame = () => new Promise((Resolve) => requestAnimationFrame(() => Resolve()));
  Page.setClientSize = (Width, Height) => {
    ClientWidth = Width;
    ClientHeight = Height;
    Screen.width = Width;
    Screen.height = Height;
    Context.fillStyle = ButtonFace;
    Context.fillRect(0, 0, Width, Height);
    Fit();
  };
  Page.toggleFullScreen = ToggleFullScreen;
  Page.present = (Pixels, Width, Height) => {
    Context.fillStyle = ButtonFace;
    if (Width < ClientWidth) Context.fillRect(Width, 0, ClientWidth - Width, ClientHeight);
    if (Height < ClientHeight) Context.fillRect(0, Height, Width, ClientHeight - Height);
    if (Width > 0 && Height > 0) {
      Context.putImageData(new ImageData(new Uint8ClampedArray(Pixels), Width, Height), 0, 0);
      if (!Page.FirstPictureAt) Page.FirstPictureAt = performance.now();
      if (Page.Frames && Page.Probe[0] < Width && Page.Probe[1] < Height) {
        const At = (Page.Probe[1] * Width + Page.Probe[0]) * 4;
        Page.Frames.push([Pixels[At], Pixels[At + 1], Pixels[At + 2]]);
      }
    }
    Page.Presents++;
  };
  Page.showError = ShowFault;
  Page.textWidth = (Value, Pixels, Bold) => {
    Text.font = FontOf(Pixels, Bold);
    return Math.min(MaxTextWidth, Math.round(Text.measureText(Value).width));
  };
  Page.lineHeight = (Pixels, Bold) => Metrics(Pixels, Bold).Height;
  Page.renderText = (Value, Pixels, Bold) => {
    const Line = Metrics(Pixels, Bold);
    Text.font = FontOf(Pixels, Bold);
    const Measured = Text.measureText(Value);
    const BoxWidth = Math.min(MaxTextWidth, Math.round(Measured.width));
    const Width = Math.min(MaxTextWidth, Math.max(BoxWidth, Math.ceil(Measured.actualBoundingBoxRight || 0), 1));
    const Height = Math.max(Line.Height, 1);
    if (TextCanvas.width < Width || TextCanvas.height < Height) {
      TextCanvas.width = Math.max(TextCanvas.width, Width);
      TextCanvas.height = Math.max(TextCanvas.height, Height);
    }
    Text.clearRect(0, 0, Width, Height);
    Text.font = FontOf(Pixels, Bold);
    Text.fillStyle = '#fff';
    Text.textBaseline = 'alphabetic';
    Text.fillText(Value, 0, Line.Ascent);
    const Pixels_ = Text.getImageData(0, 0, Width, Height).data;
    const Coverage = new Uint8Array(Width * Height);
    for (let I = 0; I < Coverage.length; I++) Coverage[I] = Pixels_[I * 4 + 3];
    return { BoxWidth, BoxHeight: Line.Height, Width, Height, Coverage };
  };
  Page.nextGame = () => new Promise((Resolve) => {
    const Give = () => {
      const Folder = PendingFolder;
      PendingFolder = null;
      CurrentFolder = Folder;
      Switching = false;
      Playing = true;
      Events = [];
      Page.State = 'playing';
      Resolve(Folder);
    };
    if (PendingFolder) Give(); else GameWaiter = Give;
  });
  Page.gameEnded = (Code, Reason) => {
    Playing = false;
    Events = [];
    Page.Waiting = false;
    if (Switching || PendingFolder) return;
    Page.Times.Ended = performance.now();
    Page.State = 'ended';
    document.getElementById('ended-text').textContent =
      Code === 0 ? 'The game has ended.' : 'The game stopped: ' + Reason;
    EndedBox.hidden = false;
  };

  // ----- start-up: fonts, the demo and the player load side by side -----
  const Fonts = Promise.all([
    new FontFace(FontFamily, 'url(fonts/NanumGothic.ttf)', { weight: '400' }),
    new FontFace(FontFamily, 'url(fonts/NanumGothicBold.ttf)', { weight: '700' }),
  ].map((Face) => Face.load().then((Loaded) => document.fonts.add(Loaded))))
    .then(() => { Page.Times.Fonts = performance.now(); })
    .catch(() => SetStatus('The Korean font did not load; text uses a stand-in'));
  // The game this page plays at once: the one `vektool pack` shipped with it (described in the page's
  // <script id="shipped-game">), else the demo.
  const ShippedElement = document.getElementById('shipped-game');
  const Shipped = ShippedElement ? JSON.parse(ShippedElement.textContent) : {
    Title: 'Demo: Starlight Hill', Folder: 'demo',
    Files: ['Main.Vek', 'Sky.Bmp', 'Harin.Bmp', 'Lantern.Bmp', 'Vignette.Bmp'],
  };
  const Demo = Promise.all(Shipped.Files.map((Name) =>
    fetch(Shipped.Folder + '/' + Name.split('/').map(encodeURIComponent).join('/'))
      .then((Response) => { if (!Response.ok) throw new Error(Name); return Response.arrayBuffer(); })
      .then((Buffer) => ({ Path: Name, Data: new Uint8Array(Buffer) }))))
    .then((Files) => { Page.Times.Demo = performance.now(); return Files; });
  let Ready;
  const Runtime = new Promise((Resolve) => { Ready = Resolve; });

  window.Module = {
    print: (Line) => console.log(Line),
    printErr: (Line) => console.warn(Line),
    onRuntimeInitialized: () => { Page.Times.Player = performance.now(); Ready(); },
  };
  Promise.all([Fonts, Runtime, Demo]).then(([, , Files]) => {
    const FS = Module.FS;
    FS.mkdirTree('/games/demo');
    for (const File of Files) {
      const Slash = File.Path.lastIndexOf('/');
      if (Slash > 0) FS.mkdirTree('/games/demo/' + File.Path.slice(0, Slash));
      FS.writeFile('/games/demo/' + File.Path, File.Data);
    }
    SetStatus(Shipped.Title);
    CurrentRoot = '/games/demo';
    StartGame('/games/demo');
  }).catch((Error_) => { SetStatus('The demo did not load'); ShowFault('Cannot load the demo: ' + Error_.message); });

  Fit();
  const Script = document.createElement('script');
  Script.src = 'vek.js';
  document.body.appendChild(Script);
})();
