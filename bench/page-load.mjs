// One load of a page under a network and processor profile, as the page benchmarks measure it: the first
// picture's time, the bytes and requests before it, the page's marks and every request's timing. Shared by
// bench/page-first-picture.mjs and bench/pack-first-picture.mjs.

// Chromium's throttling: latency is added to each request, throughput is shared by all of them.
export const Profiles = [
  { Name: 'localhost', Network: null, Cpu: 1 },
  { Name: 'slow 4G', Network: { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 }, Cpu: 4 },
];

// One load of the page in Context: { First (ms from navigation), Bytes, Requests, Times, Waterfall, After:
// what Finish(Page) gave, when given, run after the first picture }. Mark: the page's moment taken for the
// first picture (FirstPictureAt, the first one shown; FirstPageAt, the first page's whole picture).
export async function Load(Context, Address, Profile, Finish = null, Mark = 'FirstPictureAt') {
  const Page = await Context.newPage();
  await Page.setViewport({ width: 900, height: 700 });
  const Session = await Page.target().createCDPSession();
  await Session.send('Network.enable');
  if (Profile.Network) await Session.send('Network.emulateNetworkConditions', Profile.Network);
  await Session.send('Emulation.setCPUThrottlingRate', { rate: Profile.Cpu });
  const Requests = new Map();
  Session.on('Network.requestWillBeSent', (Event) => {
    Requests.set(Event.requestId, { Url: Event.request.url, Sent: Event.timestamp, WallTime: Event.wallTime, Bytes: 0 });
  });
  Session.on('Network.responseReceived', (Event) => {
    const Request = Requests.get(Event.requestId);
    if (!Request) return;
    Request.Status = Event.response.status;
    Request.Cached = Event.response.fromDiskCache || Event.response.fromServiceWorker || Event.response.fromPrefetchCache;
    // The headers' arrival, from the response's own timing (the event itself may come later).
    const Timing = Event.response.timing;
    Request.Answered = Timing ? Timing.requestTime + Timing.receiveHeadersEnd / 1000 : Event.timestamp;
  });
  Session.on('Network.requestServedFromCache', (Event) => {
    const Request = Requests.get(Event.requestId);
    if (Request) Request.Cached = true;
  });
  Session.on('Network.loadingFinished', (Event) => {
    const Request = Requests.get(Event.requestId);
    if (!Request) return;
    Request.Done = Event.timestamp;
    Request.Bytes = Event.encodedDataLength;
  });
  await Page.goto(Address);
  await Page.waitForFunction(`window.VekPage && VekPage.${Mark} > 0`, { timeout: 120000, polling: 50 });
  const [First, Origin, Times] = await Page.evaluate((Name) => [VekPage[Name], performance.timeOrigin, VekPage.Times], Mark);
  // What the caller measures after the first picture, on the same line and processor.
  const After = Finish ? await Finish(Page) : null;
  await Session.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await Page.close();

  // CDP's clock to the page's: the document's request gives both its wall time and its monotonic time.
  const All = [...Requests.values()];
  const Document = All[0];
  const ToPage = (Stamp) => Document.WallTime * 1000 + (Stamp - Document.Sent) * 1000 - Origin;
  const Before = All.filter((Request) => Request.Done && ToPage(Request.Done) <= First);
  const Waterfall = All.map((Request) => ({
    Path: new URL(Request.Url).pathname,
    Sent: ToPage(Request.Sent),
    Answered: Request.Answered ? ToPage(Request.Answered) : NaN,
    Done: Request.Done ? ToPage(Request.Done) : NaN,
    Bytes: Request.Bytes,
    Status: Request.Status,
    Cached: Boolean(Request.Cached),
  })).sort((A, B) => A.Sent - B.Sent);
  return {
    First,
    Bytes: Before.reduce((Sum, Request) => Sum + Request.Bytes, 0),
    Requests: Before.length,
    Times,
    Waterfall,
    After,
  };
}

