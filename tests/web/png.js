// Reads the PNGs that Chromium's screenshots are (8-bit RGB or RGBA, not interlaced) into pixels.
'use strict';

const zlib = require('zlib');

function decodePng(buffer) {
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  if (buffer.length < 8 || !buffer.subarray(0, 8).equals(signature)) throw new Error('not a PNG');
  let offset = 8;
  let width = 0, height = 0, colorType = 0, bitDepth = 0, interlace = 0;
  const data = [];
  while (offset + 8 <= buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('latin1', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    offset += 12 + length;
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      bitDepth = body[8];
      colorType = body[9];
      interlace = body[12];
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
  }
  const channels = { 2: 3, 6: 4 }[colorType];
  if (bitDepth !== 8 || !channels || interlace !== 0) throw new Error(`unsupported PNG (depth ${bitDepth}, colour type ${colorType})`);
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? line[x - channels] : 0;
      const up = previous[x];
      const upLeft = x >= channels ? previous[x - channels] : 0;
      let add = 0;
      if (filter === 1) add = left;
      else if (filter === 2) add = up;
      else if (filter === 3) add = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      line[x] = (line[x] + add) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      const out = (y * width + x) * 4;
      pixels[out] = line[x * channels];
      pixels[out + 1] = line[x * channels + 1];
      pixels[out + 2] = line[x * channels + 2];
      pixels[out + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    previous = line;
  }
  return { width, height, pixels };
}

// How many distinct colours (to 4 bits a channel) the picture has, its most common one (as the
// middle of its 4-bit bin) and that one's share: a blank picture has one colour covering all.
function colourSummary(image) {
  const counts = new Map();
  const total = image.width * image.height;
  for (let i = 0; i < total; ++i) {
    const p = i * 4;
    const key = ((image.pixels[p] >> 4) << 8) | ((image.pixels[p + 1] >> 4) << 4) | (image.pixels[p + 2] >> 4);
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  let most = 0, dominant = 0;
  for (const [key, count] of counts) {
    if (count > most) {
      most = count;
      dominant = key;
    }
  }
  return { colours: counts.size, dominantShare: total > 0 ? most / total : 1, dominant: [(dominant >> 8) * 16 + 8, ((dominant >> 4) & 15) * 16 + 8, (dominant & 15) * 16 + 8] };
}

module.exports = { decodePng, colourSummary };
