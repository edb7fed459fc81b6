#pragma once
// Particle tails: the trails of sparks behind flying objects. A tail is a fresh copy of the
// "Particle Source" widgets of the template layout KV_PARTICLE_TAIL_LAYOUT, under names of
// its own, kept as the layout group "PARTICLE_<n>" so that the layout machinery owns its
// widgets. The gameplay creates one per flight, keys its source point into the flight's
// animation, and destroys it when the flight ends (all of them when a scene is left).
//
//   const int tail = CreateParticleTail();
//   SetParticleTailKey("SourceX", "120", tail, flight, 0);    // ... at each key frame
//   DestroyParticleTail(tail);
//
// The template is read fresh through the file table on every creation, not through the
// layout document cache. A broken template (no "version", a widget without a class or a
// name, a property without a value) unloads every layout, as a broken layout does.

class AnimationContainer;

// The template of every tail.
constexpr const char* KV_PARTICLE_TAIL_LAYOUT = "screen\\particles\\tail\\layout.xml";
// What every tail's group name starts with, followed by the tail number.
constexpr const char* KV_PARTICLE_TAIL_PREFIX = "PARTICLE_";

// Creates a tail from the template: its number n (the manager's running counter, above 0),
// or 0 when the template is missing or broken (the counter then stays). The emitters are
// named "PARTICLE_<n>_<k>_<template name>", k counting them from 1; one named "Screen" in
// any letter case is not copied. An emitter whose name is already taken is skipped.
int CreateParticleTail();
// Deletes the widgets of tail n and forgets its group; nothing for n <= 0 or no such tail.
void DestroyParticleTail(int n);
// Deletes every group whose name contains "PARTICLE_", with its widgets.
void DestroyAllParticleTails();
// Sets a key of the property at the frame of the animation on every widget of tail n: an
// integer track with a linear controller. Nothing without such a tail or animation.
void SetParticleTailKey(const char* property, const char* value, int n, AnimationContainer* animation, int frame);
