// Texts of the four priority choices, by code.
export default {
  zh: { P0: 'P0 必做', P1: 'P1 优先', P2: 'P2 常规', P3: 'P3 稍后' },
  en: { P0: 'P0 Must', P1: 'P1 High', P2: 'P2 Norm', P3: 'P3 Later' },
};
