import js from '@eslint/js';
import boundaries from 'eslint-plugin-boundaries';
import react from 'eslint-plugin-react';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';

// Imports run one way: app → screens → features → shared. A feature reaches another feature
// only when that one is a base feature (appearance, time-range, pet, share-poster), which imports shared code alone.
const BASE_FEATURES = ['appearance', 'time-range', 'pet', 'share-poster'];

const elements = [
  { type: 'app', pattern: 'src/app' },
  { type: 'screen', pattern: 'src/screens/*', capture: ['screen'] },
  {
    type: 'base-feature',
    pattern: BASE_FEATURES.map((name) => `src/features/${name}`),
  },
  { type: 'feature', pattern: 'src/features/*', capture: ['feature'] },
  {
    type: 'shared',
    pattern: ['src/api', 'src/i18n', 'src/lib', 'src/components', 'src/styles', 'src/testing'],
  },
];

const allow = (from, to) => ({
  from: { element: { type: from } },
  allow: { to: { element: { types: { anyOf: to } } } },
});

export default [
  { ignores: ['dist/', 'tests/browser/.harness-dist/', 'node_modules/'] },
  js.configs.recommended,
  {
    files: ['**/*.{js,jsx,mjs}'],
    languageOptions: {
      ecmaVersion: 'latest',
      sourceType: 'module',
      parserOptions: { ecmaFeatures: { jsx: true } },
      globals: { ...globals.browser },
    },
    rules: {
      // JSX identifiers count as uses only with a React plugin; the build checks names anyway.
      'no-unused-vars': ['error', { varsIgnorePattern: '^[A-Z]', args: 'after-used', ignoreRestSiblings: true }],
    },
  },
  {
    files: ['src/**/*.{js,jsx}'],
    plugins: { react, 'react-hooks': reactHooks, boundaries },
    settings: {
      'boundaries/elements': elements,
      'boundaries/include': ['src/**/*'],
      'import/resolver': { node: { extensions: ['.js', '.jsx'] } },
    },
    rules: {
      // A component name must be declared in the file: a browser global of the same name
      // (Lock, Image, Option...) would otherwise pass and fail only when rendered.
      'react/jsx-no-undef': ['error', { allowGlobals: false }],
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      'react-hooks/refs': 'error',
      'react-hooks/purity': 'error',
      'react-hooks/immutability': 'error',
      'react-hooks/globals': 'error',
      'react-hooks/use-memo': 'error',
      'boundaries/no-unknown-files': 'error',
      'boundaries/dependencies': [
        'error',
        {
          default: 'disallow',
          policies: [
            allow('app', ['app', 'screen', 'feature', 'base-feature', 'shared']),
            allow('screen', ['feature', 'base-feature', 'shared']),
            allow('feature', ['base-feature', 'shared']),
            allow('base-feature', ['shared']),
            allow('shared', ['shared']),
            // Inside one screen or one feature anything goes.
            { allow: { dependency: { relationship: { to: 'internal' } } } },
          ],
        },
      ],
    },
  },
  {
    files: ['tests/**/*.{js,jsx,mjs}', '*.config.js', 'scripts/**/*.mjs'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
];
