#!/usr/bin/env bash
# Every `make X` that the README names is a target of the Makefile, and every target of the
# Makefile is named in the README: a command a reader is given must exist, and none is hidden.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=$(grep -oE '^[a-z][a-z0-9-]*:' Makefile | tr -d : | sort -u)
named=$(grep -oE '\bmake [a-z][a-z0-9-]*' README.md | cut -d' ' -f2 | sort -u)
unknown=$(comm -13 <(echo "$targets") <(echo "$named"))
unnamed=$(comm -23 <(echo "$targets") <(echo "$named"))
status=0
if [[ -n "$unknown" ]]; then
  echo "README names make commands the Makefile does not have: $(echo $unknown)"
  status=1
fi
if [[ -n "$unnamed" ]]; then
  echo "Makefile targets the README does not name: $(echo $unnamed)"
  status=1
fi
[[ $status -eq 0 ]] && echo "README and Makefile agree on $(echo "$targets" | wc -l) commands"
exit $status
