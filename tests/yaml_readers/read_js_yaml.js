// Loads each document with js-yaml's default schema and prints, as one JSON object, each
// document's tables with every text as the hex of its bytes (a "!!binary" scalar as its bytes),
// or the error that stopped it.
//
//   node read_js_yaml.js DIR NAME...   (NODE_PATH must reach Debian's js-yaml: /usr/share/nodejs)
'use strict';
const fs = require('fs');
const path = require('path');
const yaml = require('js-yaml');

function asHex(value) {
  if (typeof value === 'string') return Buffer.from(value, 'utf8').toString('hex');
  if (value instanceof Uint8Array) return Buffer.from(value).toString('hex');
  return '<' + (value === null ? 'null' : typeof value) + ' ' + String(value) + '>';
}

// A mapping's keys are property names: a key that js-yaml built as something else (a number,
// null, a date, the bytes of a binary scalar) is already a text here, its value's own text.
function keyHex(key) {
  return Buffer.from(key, 'utf8').toString('hex');
}

function normalise(document) {
  const out = { components: {}, nets: {} };
  for (const [ref, record] of Object.entries(document.components || {})) {
    const fields = {};
    for (const [name, value] of Object.entries(record || {})) {
      if (name === 'pins') {
        fields.pins = {};
        for (const [key, net] of Object.entries(value || {})) fields.pins[keyHex(key)] = asHex(net);
      } else if (name === 'depop') {
        fields.depop = value === true ? true : asHex(value);
      } else {
        fields[name] = asHex(value);
      }
    }
    out.components[keyHex(ref)] = fields;
  }
  for (const [name, items] of Object.entries(document.nets || {})) {
    out.nets[keyHex(name)] = (items || []).map(asHex);
  }
  return out;
}

const [dir, ...names] = process.argv.slice(2);
const results = {};
for (const name of names) {
  try {
    const text = fs.readFileSync(path.join(dir, name + '.yaml'), 'utf8');
    results[name] = { document: normalise(yaml.load(text)) };
  } catch (error) {
    results[name] = { error: String(error.message).split('\n')[0] };
  }
}
process.stdout.write(JSON.stringify(results));
