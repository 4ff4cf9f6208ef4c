// Runs the Khronos glTF validator (npm package gltf-validator, pinned in package.json) on each
// file named and prints its counts and every message. Exits 0 when no file has an error or a
// warning outside kExpectedWarnings, 1 otherwise, and 77 (skipped) when the package is not
// installed (scripts/setup installs it).
//   node validate_gltf.mjs FILE.glb...
import { readFileSync } from 'node:fs';
import { basename } from 'node:path';
import { createRequire } from 'node:module';

// Warnings that the models may have, each with why. Empty: every warning is mended.
const kExpectedWarnings = new Map();

let validator;
try {
  validator = createRequire(import.meta.url)('gltf-validator');
} catch (e) {
  console.log(`gltf-validator is not installed beside ${basename(import.meta.url)} (scripts/setup installs it); skipped`);
  process.exit(77);
}

const files = process.argv.slice(2);
if (files.length === 0) {
  console.error('usage: node validate_gltf.mjs FILE.glb...');
  process.exit(2);
}

const kSeverity = ['error', 'warning', 'info', 'hint'];
let failed = 0;
for (const file of files) {
  let report;
  try {
    report = await validator.validateBytes(new Uint8Array(readFileSync(file)), {
      uri: basename(file), maxIssues: 0, writeTimestamp: false,
    });
  } catch (e) {
    console.log(`FAILED  ${file}: the validator could not read it: ${e}`);
    ++failed;
    continue;
  }
  const issues = report.issues;
  const unexpected = issues.messages.filter(
    (m) => m.severity === 0 || (m.severity === 1 && !kExpectedWarnings.has(m.code)));
  const counts = `${issues.numErrors} errors, ${issues.numWarnings} warnings, ${issues.numInfos} infos, ${issues.numHints} hints`;
  console.log(`${unexpected.length ? 'FAILED ' : 'ok     '} ${basename(file)}: ${counts}`);
  for (const m of issues.messages) {
    const why = m.severity === 1 && kExpectedWarnings.has(m.code) ? ` (expected: ${kExpectedWarnings.get(m.code)})` : '';
    console.log(`        ${kSeverity[m.severity] ?? m.severity} ${m.code} at ${m.pointer ?? ''}: ${m.message}${why}`);
  }
  if (unexpected.length) ++failed;
}
console.log(`${files.length} models validated by gltf-validator ${validator.version()}, ${failed} failed`);
process.exit(failed ? 1 : 0);
