// Texts of the capsule face.
export default {
  zh: {
    expandPanelTitle: '展开面板',
  },
  en: {
    expandPanelTitle: 'Expand panel',
  },
};
