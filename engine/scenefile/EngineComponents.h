#pragma once

// Components, records and enumerations register themselves for scene files from static
// initialisers. A static library drops an object file that nothing refers to, and a component
// that only a scene file names is such a file: this refers to every registering file of the
// library, and of the libraries below it. Call it from every program that reads a scene.
void RegisterEngineComponents();
