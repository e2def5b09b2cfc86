# Bash completion for meshtool: the subcommands, each one's options, and the
# files it reads (meshes, scenes) or writes (PNG pictures).

_meshtool() {
  local cur prev words cword
  _init_completion || return

  local meshes='@(m|obj|ply|stl|off|gltf|glb|dae|3ds|fbx|3mf|x3d|ac|lwo|ms3d|md2|md5mesh|blend|x|irr|nff|smd)'
  local subcommands='info convert scene render thumbnail help'

  if ((cword == 1)); then
    COMPREPLY=($(compgen -W "$subcommands --help --version" -- "$cur"))
    return
  fi

  case ${words[1]} in
    help)
      ((cword == 2)) && COMPREPLY=($(compgen -W "${subcommands% help}" -- "$cur"))
      ;;
    info)
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--validate --help' -- "$cur"))
      else
        _filedir "$meshes"
      fi
      ;;
    convert)
      _filedir "$meshes"
      ;;
    scene)
      _filedir sc
      ;;
    render)
      case $prev in
        --size | --frames) return ;;
      esac
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--size --frames --no-mesh --edges --normals --flat --no-shading
          --no-lighting --no-specular --no-vertex-color --vertex-color --texture --mipmap --blend
          --lights --duro --shadows --help' -- "$cur"))
      else
        _filedir "@(sc|png|${meshes:2:-1})"
      fi
      ;;
    thumbnail)
      case $prev in
        -s | --size)
          COMPREPLY=($(compgen -W '128 256 512 1024' -- "$cur"))
          return
          ;;
      esac
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-s --size --help' -- "$cur"))
      else
        _filedir "@(sc|png|${meshes:2:-1})"
      fi
      ;;
  esac
} && complete -F _meshtool meshtool
