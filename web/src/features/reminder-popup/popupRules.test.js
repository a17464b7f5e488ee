import { describe, expect, it } from 'vitest';
import {
  capsuleOpacityVars,
  createPayloadGate,
  entryClassOf,
  pillActions,
  pillTooltip,
  replaysEntry,
} from './popupRules.js';

const payload = (over) => ({
  kind: 'task',
  id: 'alert-1',
  title: '交报告',
  subtitle: '10 分钟后截止',
  taskId: 't1',
  isPreview: false,
  ...over,
});

describe('createPayloadGate', () => {
  it('drops the second copy within 150 ms and takes it again later', () => {
    const accept = createPayloadGate();
    expect(accept(payload(), 1000)).toBe(true);
    expect(accept(payload(), 1010)).toBe(false);
    expect(accept(payload(), 1149)).toBe(false);
    expect(accept(payload(), 1150)).toBe(true);
  });

  it.each([
    ['title', { title: '别的' }],
    ['subtitle', { subtitle: '' }],
    ['preview flag', { isPreview: true }],
    ['dock edge', { dockEdge: 'left' }],
    ['kind', { kind: 'periodic' }],
  ])('a different %s is a new payload at once', (_, over) => {
    const accept = createPayloadGate();
    accept(payload(), 1000);
    expect(accept(payload(over), 1001)).toBe(true);
  });

  it('treats an absent dock edge and "none" alike', () => {
    const accept = createPayloadGate();
    accept(payload({ dockEdge: null }), 1000);
    expect(accept(payload({ dockEdge: 'none' }), 1001)).toBe(false);
  });
});

describe('pill rules', () => {
  it.each([
    [payload(), ['focus_task', 'defer_1h', 'dismiss']],
    [payload({ taskId: null }), ['dismiss']],
    [payload({ kind: 'periodic', taskId: null }), ['dismiss', 'snooze_10m']],
  ])('actions of %j', (p, actions) => {
    expect(pillActions(p)).toEqual(actions);
  });

  it('replays the entry for every preview and for a live payload of a new kind or id', () => {
    expect(replaysEntry(payload(), payload({ title: 'x' }))).toBe(false);
    expect(replaysEntry(payload(), payload({ id: 'alert-2' }))).toBe(true);
    expect(replaysEntry(payload({ isPreview: true }), payload({ isPreview: true }))).toBe(true);
    expect(replaysEntry(null, payload())).toBe(true);
  });

  it('springs out of the capsule edge only for a docked preview', () => {
    expect(entryClassOf(payload({ isPreview: true, dockEdge: 'top' }))).toBe('qm-undock-spring');
    expect(entryClassOf(payload({ isPreview: true, dockEdge: 'none' }))).toBe('qm-spring-enter');
    expect(entryClassOf(payload({ dockEdge: 'left' }))).toBe('qm-spring-enter');
  });

  it('joins subtitle and title in the tooltip', () => {
    expect(pillTooltip(payload())).toBe('10 分钟后截止 · 交报告');
    expect(pillTooltip(payload({ subtitle: '' }))).toBe('交报告');
  });

  it.each([
    [undefined, { capsule: 0.84, hover: 0.96 }],
    [0.95, { capsule: 0.95, hover: 1 }],
    [0.5, { capsule: 0.5, hover: 0.62 }],
  ])('capsule opacity %j gives %j', (value, vars) => {
    expect(capsuleOpacityVars(value)).toEqual(vars);
  });
});
