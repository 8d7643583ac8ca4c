// Writes m3_golden.json: HCT readings, tonal palettes and the "content"
// scheme for a set of seed colours, from an independent implementation.
// Run: npm install && node generate_m3_golden.mjs
import {
  Hct, TonalPalette, SchemeContent, MaterialDynamicColors,
} from '@material/material-color-utilities';
import { writeFileSync } from 'node:fs';

const seeds = [0xFF2196F3, 0xFF2F7ED8, 0xFF6750A4, 0xFFB3261E, 0xFF00FF00, 0xFFFFEB3B,
  0xFF795548, 0xFF009688, 0xFF000000, 0xFFFFFFFF, 0xFF7D8A3A, 0xFFE91E63];
const tones = [0, 5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 98, 99, 100];
const roles = ['primary', 'onPrimary', 'secondary', 'onSecondary', 'tertiary', 'onTertiary', 'error',
  'onError', 'errorContainer', 'onErrorContainer', 'inversePrimary'];

const hex = (argb) => '0x' + (argb >>> 0).toString(16).toUpperCase().padStart(8, '0');
const out = { package: '@material/material-color-utilities@0.3.0', seeds: [] };
for (const seed of seeds) {
  const hct = Hct.fromInt(seed);
  const palette = TonalPalette.fromHueAndChroma(hct.hue, hct.chroma);
  const entry = {
    seed: hex(seed),
    hue: hct.hue, chroma: hct.chroma, tone: hct.tone,
    tones: Object.fromEntries(tones.map((t) => [t, hex(palette.tone(t))])),
    content: {},
  };
  for (const dark of [false, true]) {
    const scheme = new SchemeContent(hct, dark, 0.0);
    entry.content[dark ? 'dark' : 'light'] =
      Object.fromEntries(roles.map((r) => [r, hex(MaterialDynamicColors[r].getArgb(scheme))]));
  }
  out.seeds.push(entry);
}
writeFileSync(new URL('./m3_golden.json', import.meta.url), JSON.stringify(out, null, 2) + '\n');
