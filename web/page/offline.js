// The page without a network: its service worker (sw.js, written by the build) keeps the page, the player,
// the font and the opening game's files; and the browser is asked to keep this page's data for good, with
// one plain word to the reader when it will not.
const ToldKey = 'vek-told-storage';

// Registers the worker and names the opening game's files to it (Keep: addresses relative to the page, or a
// function giving them when asked, as an opening fetched as it is read has more of them later), to
// whichever worker serves the page now or takes over later. Resolves to whether they are kept.
export function KeepOffline(Keep) {
  if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return Promise.resolve(false);
  const Workers = navigator.serviceWorker;
  // The worker answers on a channel of the message's own once the files are in its cache.
  const Name = (Worker) => new Promise((Resolve) => {
    if (!Worker) { Resolve(false); return; }
    const Channel = new MessageChannel();
    Channel.port1.onmessage = (Event) => { Channel.port1.close(); Resolve(Event.data === true); };
    Worker.postMessage({ Keep: typeof Keep === 'function' ? Keep() : Keep }, [Channel.port2]);
  });
  Workers.addEventListener('controllerchange', () => Name(Workers.controller));
  return Workers.register('sw.js').then(() => Workers.ready).then((Registration) => Name(Registration.active), (Fault) => {
    console.warn('offline: the service worker did not start', Fault);
    return false;
  });
}

// Asks for lasting storage; when the browser gives none (a private window, a refusal), Say() is called
// once for this browser, not at every visit. Resolves to whether the data lasts.
export async function AskToLast(Say) {
  let Lasts = false;
  try {
    if (navigator.storage && navigator.storage.persist) {
      Lasts = (await navigator.storage.persisted()) || (await navigator.storage.persist());
    }
  } catch {
    Lasts = false;
  }
  let Told = null;
  try { Told = localStorage.getItem(ToldKey); } catch { /* no storage at all: told every time */ }
  if (Lasts) {
    try { localStorage.removeItem(ToldKey); } catch { /* nothing to forget */ }
  } else if (Told !== 'yes') {
    Say();
    try { localStorage.setItem(ToldKey, 'yes'); } catch { /* told this visit only */ }
  }
  return Lasts;
}
