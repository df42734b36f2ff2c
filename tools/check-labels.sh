#!/usr/bin/env bash
# Fails, naming the tests, when a test of build directory $1 carries no CTest label or more than
# one, or a label without a test preset of its name in CMakePresets.json: such a test would run in
# no preset, or in two. Run it after the build, which lists the GoogleTest cases.
set -euo pipefail
cd "$(dirname "$0")/.."

python3 - "$1" <<'PY'
import json
import subprocess
import sys

listing = subprocess.run(["ctest", "--test-dir", sys.argv[1], "--show-only=json-v1"],
                         check=True, capture_output=True, text=True).stdout
with open("CMakePresets.json", encoding="utf-8") as file:
    presets = json.load(file)["testPresets"]
labels_with_preset = {preset["name"] for preset in presets
                      if preset.get("filter", {}).get("include", {}).get("label")
                      == "^" + preset["name"] + "$"}
faults = []
for test in json.loads(listing)["tests"]:
    labels = [label for prop in test.get("properties", []) if prop["name"] == "LABELS"
              for label in prop["value"]]
    if len(labels) != 1 or labels[0] not in labels_with_preset:
        faults.append(f"{test['name']}: {', '.join(labels) or 'no label'}")
if faults:
    print("Tests without exactly one of the labels "
          f"{', '.join(sorted(labels_with_preset))}, which have test presets:")
    print("\n".join(faults))
    sys.exit(1)
print("every test has one label with a test preset")
PY
