#!/usr/bin/env python3
"""Every header a target includes comes from a library it links.

Reads the build's code model (CMake's file API) and every quoted #include
of every target's own sources, and of the target's own headers that those
include. A header belongs to the targets that list it among their sources;
a header that none lists belongs to the targets of the deepest folder that
holds it. A target may include its own headers and those of the libraries
it links, directly or through them. A build-order dependency
(add_dependencies) is no link. Anything else is a layer that the folders
hide: the include works only because the header happens to lie on an
include path.

    tools/check-includes/check_includes.py build/dev

The build must have been configured after creating
build/dev/.cmake/api/v1/query/codemodel-v2 (./dev does this).
"""
import json
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
KINDS = {"EXECUTABLE", "STATIC_LIBRARY", "SHARED_LIBRARY", "OBJECT_LIBRARY", "MODULE_LIBRARY", "INTERFACE_LIBRARY"}


def load_code_model(build: Path):
    api = build / ".cmake" / "api" / "v1"
    replies = sorted((api / "reply").glob("index-*.json"))
    if not replies:
        sys.exit(f"check_includes: no code model in {build}; configure it after creating {api}/query/codemodel-v2")
    index = json.loads(replies[-1].read_text())
    model_file = next(r["jsonFile"] for r in index["reply"].values() if r.get("kind") == "codemodel")
    model = json.loads((api / "reply" / model_file).read_text())
    source_dir = Path(model["paths"]["source"]).resolve()
    targets = {}
    for ref in model["configurations"][0]["targets"]:
        data = json.loads((api / "reply" / ref["jsonFile"]).read_text())
        if data["type"] in KINDS:
            targets[data["id"]] = data
    return source_dir, targets


def link_dependencies(target):
    """The targets `target` depends on other than by add_dependencies."""
    graph = target.get("backtraceGraph", {})
    for dep in target.get("dependencies", []):
        node = dep.get("backtrace")
        if node is not None:
            command = graph["nodes"][node].get("command")
            if command is not None and graph["commands"][command] == "add_dependencies":
                continue
        yield dep["id"]


class CodeModel:
    def __init__(self, build: Path):
        self.build = build
        self.source_dir, self.targets = load_code_model(build)
        # The include paths that every target has (target_include_directories
        # of the libraries); a target's own come from its compile groups.
        self.include_roots = [self.source_dir, self.source_dir / "lib"]
        self.folder = {tid: (self.source_dir / t["paths"]["source"]).resolve() for tid, t in self.targets.items()}
        self.listed_by = {}
        for tid in self.targets:
            for source in self.sources(tid):
                self.listed_by.setdefault(source, set()).add(tid)

    def name(self, tid):
        return self.targets[tid]["name"]

    def ours(self, path: Path):
        return path.is_relative_to(self.source_dir) and not path.is_relative_to(self.build)

    def sources(self, tid):
        for source in self.targets[tid].get("sources", []):
            path = Path(source["path"])
            path = (path if path.is_absolute() else self.source_dir / path).resolve()
            if path.is_file() and self.ours(path):
                yield path

    def owners(self, header: Path):
        if header in self.listed_by:
            return self.listed_by[header]
        holding = [tid for tid in self.targets if header.is_relative_to(self.folder[tid])]
        if not holding:
            return set()
        depth = max(len(self.folder[tid].parts) for tid in holding)
        return {tid for tid in holding if len(self.folder[tid].parts) == depth}

    def linked(self, tid):
        seen, todo = set(), [tid]
        while todo:
            for dep in link_dependencies(self.targets[todo.pop()]):
                if dep in self.targets and dep not in seen:
                    seen.add(dep)
                    todo.append(dep)
        return seen

    def include_paths(self, tid):
        paths = list(self.include_roots)
        for group in self.targets[tid].get("compileGroups", []):
            paths += [Path(include["path"]) for include in group.get("includes", [])]
        return paths

    def resolve(self, including: Path, included: str, include_paths):
        for candidate in [including.parent / included] + [root / included for root in include_paths]:
            if candidate.is_file():
                header = candidate.resolve()
                return header if self.ours(header) else None
        return None

    def problems(self, tid):
        allowed = self.linked(tid) | {tid}
        include_paths = self.include_paths(tid)
        todo = list(self.sources(tid))
        scanned = set(todo)
        while todo:
            path = todo.pop()
            for included in INCLUDE.findall(path.read_text(errors="replace")):
                header = self.resolve(path, included, include_paths)
                if header is None:
                    continue
                homes = self.owners(header)
                if tid in homes and header not in scanned:
                    # The target's own header: what it includes counts too.
                    scanned.add(header)
                    todo.append(header)
                if not homes or homes & allowed:
                    continue
                home = ", ".join(sorted(self.name(h) for h in homes))
                yield (f"{path.relative_to(self.source_dir)}: includes {header.relative_to(self.source_dir)} "
                       f"of {home}, which {self.name(tid)} does not link")


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build/dev").resolve()
    model = CodeModel(build)
    problems = sorted({p for tid in model.targets for p in model.problems(tid)})
    for problem in problems:
        print(problem)
    if problems:
        print(f"check_includes: {len(problems)} includes of headers from libraries a target does not link",
              file=sys.stderr)
        return 1
    print(f"check_includes: every include of {len(model.targets)} targets comes from a library they link")
    return 0


if __name__ == "__main__":
    sys.exit(main())
