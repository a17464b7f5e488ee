// Generated noise for the ambient sounds: two independent channels, a seam that loops smoothly.

export function fillPinkNoise(channel, random = Math.random) {
  let b0 = 0;
  let b1 = 0;
  let b2 = 0;
  let b3 = 0;
  let b4 = 0;
  let b5 = 0;
  let b6 = 0;
  for (let i = 0; i < channel.length; i += 1) {
    const w = random() * 2 - 1;
    b0 = 0.99886 * b0 + 0.0555179 * w;
    b1 = 0.99332 * b1 + 0.0750759 * w;
    b2 = 0.969 * b2 + 0.153852 * w;
    b3 = 0.8665 * b3 + 0.3104856 * w;
    b4 = 0.55 * b4 + 0.5329522 * w;
    b5 = -0.7616 * b5 - 0.016898 * w;
    channel[i] = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + 0.5362 * w) * 0.055;
    b6 = 0.115926 * w;
  }
}

export function fillBrownNoise(channel, random = Math.random) {
  let last = 0;
  for (let i = 0; i < channel.length; i += 1) {
    const w = random() * 2 - 1;
    last = (last + 0.02 * w) / 1.02;
    channel[i] = last * 2.2;
  }
}

// Blends the last R samples into the first R so the loop has no click.
export function smoothLoopSeam(channel) {
  const frames = channel.length;
  const r = Math.min(2048, Math.floor(frames / 8));
  for (let i = 0; i < r; i += 1) {
    const t = i / r;
    const at = frames - r + i;
    channel[at] = channel[at] * (1 - t) + channel[i] * t;
  }
}

export function createNoiseBuffer(ctx, colour, seconds = 6, random = Math.random) {
  const frames = Math.floor(ctx.sampleRate * seconds);
  const buffer = ctx.createBuffer(2, frames, ctx.sampleRate);
  for (let c = 0; c < 2; c += 1) {
    const channel = buffer.getChannelData(c);
    if (colour === 'pink') fillPinkNoise(channel, random);
    else fillBrownNoise(channel, random);
    smoothLoopSeam(channel);
  }
  return buffer;
}
