/*
 * The games of the portal. `key` is what the home page sends in
 * "game_selected" and what the shell keeps in the favourites and recently
 * played lists; a web game's key is also its folder under games/ and the name
 * it gives in game_init. Keys beginning with "native-" are installed apps that
 * the shell starts itself: they must match a key of the shell's native-games
 * table exactly. A title may carry soft hyphens (\u00AD) where a long word
 * should break on a narrow card.
 */
window.ZUNA_CATALOGUE = [
  {
    key: 'star-catcher',
    art: 'art/star-catcher.svg',
    title: { english: 'Star Catcher', italian: 'Acchiappa\u00ADstelle' },
    blurb: { english: 'Catch the falling stars', italian: 'Prendi le stelle cadenti' },
    orientation: 'portrait'
  },
  {
    key: 'tower-stack',
    art: 'art/tower-stack.svg',
    title: { english: 'Tower Stack', italian: 'Torre di Blocchi' },
    blurb: { english: 'Stack it as high as you dare', italian: 'Impila più in alto che puoi' },
    orientation: 'portrait'
  },
  {
    key: 'comet-run',
    art: 'art/comet-run.svg',
    title: { english: 'Comet Run', italian: 'Corsa della Cometa' },
    blurb: { english: 'Fly through the asteroid belt', italian: 'Vola tra gli asteroidi' },
    orientation: 'landscape'
  },
  {
    key: 'native-quiet-orbit',
    art: 'art/quiet-orbit.svg',
    title: { english: 'Quiet Orbit', italian: 'Orbita Tranquilla' },
    blurb: { english: 'Our app: mine crystals in orbit', italian: 'La nostra app: cristalli in orbita' },
    orientation: 'portrait'
  }
];
