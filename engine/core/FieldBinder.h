#pragma once

// What a component's or record's static BindFields(FieldBinder&) receives; the whole binding
// interface is in engine/core/FieldBinding.h, which the component's source includes.
namespace Engine {
class Component;
template <class O> class FieldBinderFor;
using FieldBinder = FieldBinderFor<Component>;
} // namespace Engine
