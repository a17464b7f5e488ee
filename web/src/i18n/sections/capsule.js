// Texts of the capsule section; the screen that shows them adds its entries here.
export default { zh: {}, en: {} };
