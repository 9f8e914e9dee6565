// Forward declarations of the engine's types, for headers that only name them.
#pragma once

namespace engine {

class Object;
template <class T>
class Ref;
class GameObject;
class Transform;
class Component;
class World;
class Routine;

class Collider;
class Rigidbody;
class Animator;
class Animation;
class AudioSource;
class Camera;
class Light;
class Material;
class MeshRenderer;
class ParticleSystem;
class Canvas;
class RectTransform;
class Image;
class Text;
class Button;
class Slider;
class InputState;

struct Operation;
struct PointerEvent;
struct DateTime;
struct TimeState;
struct RenderSettings;
struct AsyncLoad;

}  // namespace engine
